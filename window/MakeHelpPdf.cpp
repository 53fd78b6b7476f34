// SPDX-License-Identifier: MIT
// Build helper: typesets the Markdown help text into help.pdf with Qt, so
// that the help document needs no tool beyond the project's own.
// Usage: MakeHelpPdf <help.md> <help.pdf>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char *argv[])
{
  QGuiApplication Application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: MakeHelpPdf <help.md> <help.pdf>\n");
    return 2;
  }
  QFile Source(QFile::decodeName(argv[1]));
  if (!Source.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "MakeHelpPdf: cannot read %s\n", argv[1]);
    return 1;
  }
  QTextDocument Document;
  QFont Font(QStringLiteral("DejaVu Sans"));
  Font.setStyleHint(QFont::SansSerif);
  Font.setPointSize(10);
  Document.setDefaultFont(Font);
  Document.setMarkdown(QString::fromUtf8(Source.readAll()));

  QPdfWriter Writer(QFile::decodeName(argv[2]));
  Writer.setTitle(QStringLiteral("Glyphwell"));
  Writer.setCreator(QStringLiteral("Glyphwell"));
  Writer.setPageSize(QPageSize(QPageSize::A4));
  Writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
  Document.print(&Writer);
  return 0;
}
