// SPDX-License-Identifier: MIT
// The viewer's settings and their INI file.
//
// Every persisted setting is a Q_PROPERTY; loading and saving walk the
// class's own properties in declaration order through QMetaObject and store
// each under its property name in section "General". Adding a setting is one
// field, one getter/setter pair and one Q_PROPERTY line.
#pragma once

#include "ShxCanvas.h"
#include "ShxFont.h"

#include <QObject>
#include <QString>

#include <cstdint>

class TShxIniFile;

// TextHeight has no counterpart among the font's limits: the font takes any
// height, the settings keep it sane.

class TShxOptions : public QObject {
  Q_OBJECT
  // Persisted, in this order, under these names.
  Q_PROPERTY(int MaxStrLen READ MaxStrLen WRITE SetMaxStrLen)
  Q_PROPERTY(double TextHeight READ TextHeight WRITE SetTextHeight)
  Q_PROPERTY(double ObliqueAngle READ ObliqueAngle WRITE SetObliqueAngle)
  Q_PROPERTY(double LineWeight READ LineWeight WRITE SetLineWeight)
  Q_PROPERTY(double WidthFactor READ WidthFactor WRITE SetWidthFactor)
  Q_PROPERTY(bool Backwards READ Backwards WRITE SetBackwards)
  Q_PROPERTY(bool UpsideDown READ UpsideDown WRITE SetUpsideDown)
  Q_PROPERTY(int ArcSmoothness READ ArcSmoothness WRITE SetArcSmoothness)
  Q_PROPERTY(bool ShowBounds READ ShowBounds WRITE SetShowBounds)
  Q_PROPERTY(int OrgX READ OrgX WRITE SetOrgX)
  Q_PROPERTY(int OrgY READ OrgY WRITE SetOrgY)
  Q_PROPERTY(uint AxesColor READ AxesColor WRITE SetAxesColor)
  Q_PROPERTY(uint BoundsColor READ BoundsColor WRITE SetBoundsColor)
  Q_PROPERTY(bool CadCodes READ CadCodes WRITE SetCadCodes)

public:
  static constexpr TColor DefaultAxesColor = RGBColor(0, 255, 255); // aqua, 16776960
  static constexpr TColor DefaultBoundsColor = RGBColor(255, 0, 0); // red, 255

  // Sets every setting to its default (the origin to AOrgX, AOrgY), then
  // loads section "General" of AFileName. A missing or unreadable file,
  // section or key, or a value that does not parse, keeps the default.
  TShxOptions(const QString &AFileName, int AOrgX, int AOrgY, QObject *AParent = nullptr);

  // Saves, swallowing any error: a destructor must not throw. Call Save()
  // first wherever the user should see a failure (the window does, on close).
  ~TShxOptions() override;

  // Copies every field, the file name included, without clamping.
  void Assign(const TShxOptions &ASource);

  // Reads section "General" of FileName() over the current values.
  void Load();
  // Why the last Load() did not read the file (not a regular file, too
  // large), or empty; the settings then kept their values. Also given to
  // qWarning().
  const QString &LoadProblem() const { return FLoadProblem; }
  // Writes every setting to section "General" of FileName(), keeping the
  // file's other keys and sections. The file is replaced in one step: on a
  // failure the old file stays as it was and EShxError naming it is thrown.
  void Save();

  const QString &FileName() const { return FFileName; }

  Byte MaxStrLen() const { return FMaxStrLen; }
  // Cut to the low 8 bits, then clamped to MaxStrLenMin..MaxStrLenMax.
  void SetMaxStrLen(int AValue);
  double TextHeight() const { return FTextHeight; }
  void SetTextHeight(double AValue);
  double ObliqueAngle() const { return FObliqueAngle; }
  void SetObliqueAngle(double AValue);
  double LineWeight() const { return FLineWeight; }
  void SetLineWeight(double AValue);
  double WidthFactor() const { return FWidthFactor; }
  void SetWidthFactor(double AValue);
  bool Backwards() const { return FBackwards; }
  void SetBackwards(bool AValue) { FBackwards = AValue; }
  bool UpsideDown() const { return FUpsideDown; }
  void SetUpsideDown(bool AValue) { FUpsideDown = AValue; }
  int ArcSmoothness() const { return FArcSmoothness; }
  void SetArcSmoothness(int AValue);
  bool ShowBounds() const { return FShowBounds; }
  void SetShowBounds(bool AValue) { FShowBounds = AValue; }
  int OrgX() const { return FOrgX; }
  void SetOrgX(int AValue) { FOrgX = AValue; }
  int OrgY() const { return FOrgY; }
  void SetOrgY(int AValue) { FOrgY = AValue; }
  TColor AxesColor() const { return FAxesColor; }
  void SetAxesColor(TColor AValue) { FAxesColor = AValue; }
  TColor BoundsColor() const { return FBoundsColor; }
  void SetBoundsColor(TColor AValue) { FBoundsColor = AValue; }
  // Whether the text page draws CAD codes (%%d, %%u, ...) as such.
  bool CadCodes() const { return FCadCodes; }
  void SetCadCodes(bool AValue) { FCadCodes = AValue; }

private:
  // Read or write every persisted property in ASection; an empty ASection
  // means the section named after the class. Integer, enumeration and bool
  // properties are integer keys, double and float ones floating-point keys,
  // QString ones plain text; properties of other types are skipped.
  // Subclasses' properties follow this class's, in their declaration order.
  void LoadFromIni(const TShxIniFile &AIni, const QString &ASection);
  void SaveToIni(TShxIniFile &AIni, const QString &ASection) const;

  QString FFileName;
  QString FLoadProblem;
  Byte FMaxStrLen = 20;
  double FTextHeight = 50.0;
  double FObliqueAngle = 0.0;
  double FLineWeight = 0.25;
  double FWidthFactor = 1.0;
  bool FBackwards = false;
  bool FUpsideDown = false;
  int FArcSmoothness = 20;
  bool FShowBounds = false;
  int FOrgX = 0;
  int FOrgY = 0;
  TColor FAxesColor = DefaultAxesColor;
  TColor FBoundsColor = DefaultBoundsColor;
  bool FCadCodes = false;
};

// Where the viewer keeps its INI file: the executable's path with ".ini" as
// its extension when the executable's folder (and the file, if it exists)
// can be written and is not a system folder (under /usr or /opt); otherwise
// (an installed program) a file of the same name in the per-user
// configuration folder (QStandardPaths::AppConfigLocation, created if
// missing), so that saving at exit does not fail on every run, and a
// program installed from a package, run as root, leaves nothing in
// /usr/bin that removing the package would leave behind.
// The one-argument form takes the executable's path; the other asks
// QCoreApplication, which must exist.
QString DefaultIniFileName();
QString DefaultIniFileName(const QString &AExeFileName);
