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
#include <QApplication>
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
QString FilePageRows(TfrmMain &AForm, const QString &APath)
{
  AForm.OpenPath(APath);
  for (int I = 0; I < 5; ++I)
    QCoreApplication::processEvents();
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

} // namespace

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
