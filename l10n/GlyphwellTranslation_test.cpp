// SPDX-License-Identifier: MIT
// The viewer under a fixed language each: Russian exactly as designed,
// English through the catalog. Each test sets LANGUAGE before it installs
// the translation, as the viewer's start does.
#include "GlyphwellTranslation.h"

#include "ParamGrid.h"
#include "ShxError.h"
#include "ShxFont.h"
#include "UfrmAbout.h"
#include "UfrmMain.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>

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

int main(int argc, char **argv)
{
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication Application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Glyphwell"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
