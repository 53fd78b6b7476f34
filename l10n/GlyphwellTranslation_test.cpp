// SPDX-License-Identifier: MIT
// The viewer under a fixed language each: Russian exactly as designed,
// English through the catalog. Each test sets LANGUAGE before it installs
// the translation, as the viewer's start does.
#include "GlyphwellTranslation.h"

#include "ParamGrid.h"
#include "ShxCompiler.h"
#include "ShxError.h"
#include "ShxFileBuilder.h"
#include "ShxFont.h"
#include "UfrmAbout.h"
#include "UfrmMain.h"
#include "zebPropView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QFile>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTranslator>

#include <cstdlib>

namespace {

QStringList TabTexts(const TfrmMain &AForm)
{
  QStringList Texts;
  const QTabWidget *Tabs = AForm.findChild<QTabWidget *>();
  for (int I = 0; Tabs && I < Tabs->count(); ++I)
    Texts << Tabs->tabText(I);
  return Texts;
}

QStringList ActionTexts(const TfrmMain &AForm)
{
  QStringList Texts;
  for (const QAction *Action : AForm.findChildren<QAction *>())
    if (!Action->text().isEmpty())
      Texts << Action->text();
  return Texts;
}

struct TCase {
  const char *Language;
  QStringList Tabs;
  QStringList Actions;
  QString ParamTitle, Yes, AboutCaption, Kind;
  std::string Message;
  QString HelpName;
};

void CheckViewer(const TCase &C)
{
  setenv("LANGUAGE", C.Language, 1);
  const QString Catalog = InstallGlyphwellTranslation(*qApp);
  EXPECT_EQ(Catalog.isEmpty(), std::string(C.Language) == "ru") << Catalog.toStdString();

  QTemporaryDir Temp;
  TfrmMain Form(Temp.filePath(QStringLiteral("glyphwell.ini")));
  EXPECT_EQ(TabTexts(Form), C.Tabs);
  for (const QString &Text : C.Actions)
    EXPECT_TRUE(ActionTexts(Form).contains(Text)) << Text.toStdString();
  EXPECT_EQ(TParamsModel::tr("Высота текста"), C.ParamTitle);
  EXPECT_EQ(YesNoText(true), C.Yes);
  EXPECT_EQ(TfrmAbout::tr("О программе \"%1\"").arg(QStringLiteral("Glyphwell")), C.AboutCaption);
  EXPECT_EQ(LocalFontKindName(FontKindName(fkUniFont)), C.Kind);
  EXPECT_EQ(LocalFontMessage(Format(ShxMessages::ShapeRead, 2, 4, 7)).toStdString(), C.Message);
  EXPECT_TRUE(HelpDocumentPath().endsWith(C.HelpName)) << HelpDocumentPath().toStdString();
}

// The "Файл" page's rows, "label: value" as "glyphwell-cli info" prints
// them, for the font at APath opened in AForm.
// Runs the events until AForm's worker is done with the font, then a few more.
void Settle(TfrmMain &AForm)
{
  do {
    for (int I = 0; I < 5; ++I)
      QCoreApplication::processEvents();
    while (AForm.Busy())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  } while (AForm.Busy());
  for (int I = 0; I < 5; ++I)
    QCoreApplication::processEvents();
}

QString FilePageRows(TfrmMain &AForm, const QString &APath)
{
  AForm.OpenPath(APath);
  Settle(AForm);
  QString Text;
  const TProps &Props = AForm.findChild<TzebPropView *>(QStringLiteral("pvFontInfo"))->Props();
  // The first row is the page's caption.
  for (int I = 1; I < Props.Count(); ++I)
    Text += Props[I].Name() + QStringLiteral(": ") + Props[I].Value() + u'\n';
  return Text;
}

// What "glyphwell-cli info" prints for APath under ALanguage.
QString InfoRows(const QString &APath, const char *ALanguage)
{
  QProcess Process;
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  Environment.insert(QStringLiteral("LANGUAGE"), QString::fromLatin1(ALanguage));
  Process.setProcessEnvironment(Environment);
  Process.start(QStringLiteral(GLYPHWELL_CLI_EXE), {QStringLiteral("info"), APath});
  if (!Process.waitForFinished(60000) || Process.exitCode() != 0)
    return QStringLiteral("info failed: ") + QString::fromUtf8(Process.readAllStandardError());
  return QString::fromUtf8(Process.readAllStandardOutput());
}

// The viewer and "glyphwell-cli info" show one set of rows, in the same
// language: a big font (its escape ranges and character width), a Unicode
// font and a shapes file.
void CheckFilePage(const char *ALanguage)
{
  // The catalog an earlier test installed goes first.
  for (QTranslator *Translator : qApp->findChildren<QTranslator *>()) {
    QCoreApplication::removeTranslator(Translator);
    delete Translator;
  }
  setenv("LANGUAGE", ALanguage, 1);
  InstallGlyphwellTranslation(*qApp);
  QTemporaryDir Temp;
  const std::vector<Byte> Big = CompileShp(BigFontExampleSource, "demo.shp");
  const QString BigPath = Temp.filePath(QStringLiteral("demo.shx"));
  QFile File(BigPath);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.write(reinterpret_cast<const char *>(Big.data()), qint64(Big.size()));
  File.close();

  TfrmMain Form(Temp.filePath(QStringLiteral("glyphwell.ini")));
  const QString Fonts = QStringLiteral(GLYPHWELL_FONTS_DIR "/");
  for (const QString &Path :
       {BigPath, Fonts + QStringLiteral("iso3098.shx"), Fonts + QStringLiteral("ltypeshp.shx")}) {
    const QString Rows = FilePageRows(Form, Path);
    EXPECT_GE(Rows.count(u'\n'), 7) << Rows.toStdString();
    EXPECT_EQ(Rows.toStdString(), InfoRows(Path, ALanguage).toStdString())
        << ALanguage << " " << Path.toStdString();
  }
}

// Installs the catalog for ALanguage in place of one an earlier test
// installed.
void UseLanguage(const char *ALanguage)
{
  for (QTranslator *Translator : qApp->findChildren<QTranslator *>()) {
    QCoreApplication::removeTranslator(Translator);
    delete Translator;
  }
  setenv("LANGUAGE", ALanguage, 1);
  InstallGlyphwellTranslation(*qApp);
}

// Every text the window shows on its pages, menus and status bar, with the
// widget's name: labels and their tool tips, buttons, combo entries, tab
// titles, menu items, place holders, the information list's row names, the
// glyph list's tool tips.
QStringList VisibleTexts(TfrmMain &AForm)
{
  QStringList Texts;
  auto Add = [&Texts](const QObject *AObject, const QString &AText) {
    if (!AText.isEmpty())
      Texts << AObject->objectName() + QStringLiteral(": ") + AText;
  };
  for (const QLabel *Label : AForm.findChildren<QLabel *>()) {
    Add(Label, Label->text());
    Add(Label, Label->toolTip());
  }
  for (const QAbstractButton *Button : AForm.findChildren<QAbstractButton *>())
    Add(Button, Button->text());
  for (const QComboBox *Combo : AForm.findChildren<QComboBox *>())
    if (Combo->objectName() != QStringLiteral("cbFontNames")) // file names
      for (int I = 0; I < Combo->count(); ++I)
        Add(Combo, Combo->itemText(I));
  for (const QLineEdit *Edit : AForm.findChildren<QLineEdit *>())
    Add(Edit, Edit->placeholderText());
  Texts << TabTexts(AForm);
  for (const QMenu *Menu : AForm.menuBar()->findChildren<QMenu *>()) {
    Add(Menu, Menu->title());
    for (const QAction *Action : Menu->actions())
      Add(Menu, Action->text());
  }
  for (const QAction *Action : AForm.findChildren<QAction *>())
    Add(Action, Action->toolTip());
  const TProps &Props = AForm.findChild<TzebPropView *>(QStringLiteral("pvFontInfo"))->Props();
  for (int I = 0; I < Props.Count(); ++I)
    Add(AForm.findChild<TzebPropView *>(), Props[I].Name());
  if (const QAbstractItemModel *Params = AForm.findChild<TParamGrid *>()->model())
    for (int Row = 0; Row < Params->rowCount(); ++Row)
      Add(Params, Params->index(Row, 0).data().toString());
  const auto *List = AForm.findChild<QListView *>(QStringLiteral("lvGlyphs"));
  for (int Row = 0; Row < List->model()->rowCount(); ++Row)
    Add(List, List->model()->index(Row, 0).data(Qt::ToolTipRole).toString());
  return Texts;
}

// The window with fonts that have checker's findings, so that the status
// bar and the glyph list speak: a Unicode font without a line feed, with a
// glyph that leaves a position on the stack and one whose codes cannot be
// listed, none of its glyphs selected (the count of findings, the font's
// own in the tool tip); then glyphs that fail to draw, quoting the font
// core's messages, one of them selected.
QStringList VisibleTextsOfFonts(const char *ALanguage)
{
  UseLanguage(ALanguage);
  QTemporaryDir Temp;
  const auto Write = [&Temp](const char *AName, const std::string &ABytes) {
    QFile File(Temp.filePath(QString::fromLatin1(AName)));
    File.open(QIODevice::WriteOnly);
    File.write(QByteArray::fromStdString(ABytes));
    return File.fileName();
  };
  const QString NoLineFeed = Write("nolf.shx", UniFontFile({{0, "nolf", {8, 2, 0, 0, 0, 0}},
                                                            {65, "", {5, 0x24, 0}},
                                                            {66, "", {9, 1, 1, 2}}}));
  const QString Failing = Write("failing.shx", FontWithFailingGlyphs());
  TfrmMain Form(Temp.filePath(QStringLiteral("glyphwell.ini")));
  Form.OpenPath(NoLineFeed);
  Settle(Form);
  QStringList Texts = VisibleTexts(Form);
  EXPECT_FALSE(Form.findChild<QLabel *>(QStringLiteral("sbFindings"))->toolTip().isEmpty());
  Form.OpenPath(Failing);
  Settle(Form);
  auto *List = Form.findChild<QListView *>(QStringLiteral("lvGlyphs"));
  List->setCurrentIndex(List->model()->index(1, 0));
  Settle(Form);
  EXPECT_FALSE(Form.findChild<QLabel *>(QStringLiteral("sbFindings"))->toolTip().isEmpty());
  return Texts + VisibleTexts(Form);
}

} // namespace

// Under English no Russian shows; under Russian no English, but for the
// few technical words the design itself uses in its Russian texts.
TEST(GlyphwellTranslation, VisibleTextsInOneLanguage)
{
  const QRegularExpression Cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
  for (const QString &Text : VisibleTextsOfFonts("en")) {
    QString Checked = Text;
    // The find field's example: a Cyrillic character to type.
    Checked.remove(QStringLiteral("or Ж"));
    EXPECT_FALSE(Checked.contains(Cyrillic)) << Text.toStdString();
  }
  // Keys, numbers and CAD codes first, and the English the design writes in
  // the font core's messages (a glyph that calls one the font lacks, the
  // special codes' name); then the words the design's own Russian texts
  // use: file formats and programs, the Enter key, the code pages' names.
  const QRegularExpression Codes(QStringLiteral(
      "(Ctrl|Shift)\\+\\S+|0x[0-9A-F]+|[0-9A-F]+h\\b|U\\+[0-9A-F]+|%%\\w+|\\*\\.\\w+"));
  const QString ListIndex = QString::fromStdString(Format(ShxMessages::ListIndex, -1));
  const QStringList Technical = {"AutoCAD",   "CAD", "SHX", "SHP", "shp",     "PDF", "Enter",
                                 "Glyphwell", "GBK", "Big", "JIS", "Windows", "DOS", "Shift"};
  const QRegularExpression Word(QStringLiteral("[A-Za-z]{3,}"));
  for (const QString &Text : VisibleTextsOfFonts("ru")) {
    const QString Shown = Text.section(QStringLiteral(": "), 1)
                              .remove(ListIndex)
                              .remove(QStringLiteral("(Special Code)"))
                              .remove(Codes);
    for (auto It = Word.globalMatch(Shown); It.hasNext();) {
      const QString Found = It.next().captured();
      EXPECT_TRUE(Technical.contains(Found)) << Found.toStdString() << " in " << Text.toStdString();
    }
  }
}

TEST(GlyphwellTranslation, RussianAsDesigned)
{
  CheckViewer({"ru",
               {"Фа&йл", "&Символы", "&Параметры", "&Текст"},
               {"Открыть...", "Экспорт как SHP...", "&О программе..."},
               "Высота текста",
               "Да",
               "О программе \"Glyphwell\"",
               "Юникод",
               "Ошибка чтения формы [2, 4, 7]!",
               "/help.pdf"});
}

TEST(GlyphwellTranslation, EnglishUnderOtherLocales)
{
  CheckViewer({"de:en",
               {"&File", "&Glyphs", "&Parameters", "&Text"},
               {"Open...", "Export as SHP...", "&About..."},
               "Text height",
               "Yes",
               "About \"Glyphwell\"",
               "Unicode",
               "Error reading a shape [2, 4, 7]!",
               "/help_en.pdf"});
}

TEST(GlyphwellTranslation, FilePageShowsTheRowsOfInfo)
{
  CheckFilePage("ru");
  CheckFilePage("en");
}

int main(int argc, char **argv)
{
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication Application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Glyphwell"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
