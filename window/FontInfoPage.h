// SPDX-License-Identifier: MIT
// The "Файл" page: the folder's fonts (TFontList) above the information
// list on the font on show. The list holds the rows "glyphwell-cli info"
// prints, translated as it translates them; for a shape source that does
// not compile, its name and how many errors it has.
#pragma once

#include "ShxCanvas.h"

#include <QString>
#include <QWidget>

class TFontList;
class TShxFont;
class TzebPropView;

class TFontInfoPage : public QWidget {
  Q_OBJECT

public:
  explicit TFontInfoPage(QWidget *AParent = nullptr);

  TFontList *FontList() const { return lstFonts; }
  // The marker drawn before every ordinary row, in AColor.
  void SetRowColor(TColor AColor);

  void Clear();
  // Lists AFont's rows under a "Файл" caption, in place of any others.
  void ShowFont(const TShxFont &AFont);
  // The rows of the shape source APath that has AErrorCount errors: its
  // name and the count under a "Файл" caption; rows already listed (the
  // last good state of that source) stay.
  void ShowSourceErrors(const QString &APath, int AErrorCount);

protected:
  // The pages of a tab widget get their sizes only when it is shown, so the
  // list's divider is set to the middle then, once.
  void showEvent(QShowEvent *AEvent) override;

private:
  void AddRow(const QString &AName, const QString &AValue, bool AIsCaption);

  TFontList *lstFonts;
  TzebPropView *pvFontInfo;
  bool FShown = false;
};
