// SPDX-License-Identifier: MIT
#include "ShxOptions.h"

#include "ShxIniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaProperty>
#include <QStandardPaths>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Moves the option values between their fields and an INI file, and works out that file's default
// path. Construction ends in Load and destruction in Save; both open a TShxIniFile on FFileName
// and pass it to a walk over the properties that metaObject() reports. IniKindOf picks the text
// form for a property, and FitsProperty turns away integers outside 32 bits before they reach a
// setter. Loaded values go in through the property setters, so the clamps there also bound what a
// file can set.
const char *const GeneralSection = "General";

// How a property is kept in the INI file.
enum class TIniKind { ikInteger, ikFloat, ikString, ikNone };

TIniKind IniKindOf(const QMetaProperty &AProperty)
{
  // Tested before the switch because an enumeration has a type id of its own, which matches no
  // case below and would end as ikNone.
  if (AProperty.isEnumType())
    return TIniKind::ikInteger;
  switch (AProperty.metaType().id()) {
  case QMetaType::Bool:
  case QMetaType::Char:
  case QMetaType::SChar:
  case QMetaType::UChar:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::Long:
  case QMetaType::ULong:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
    return TIniKind::ikInteger;
  case QMetaType::Double:
  case QMetaType::Float:
    return TIniKind::ikFloat;
  case QMetaType::QString:
    return TIniKind::ikString;
  default:
    return TIniKind::ikNone;
  }
}

// INI integers are 32-bit: signed, or unsigned for unsigned properties (the
// colours). A stored value outside that range is as unreadable as "abc".
bool FitsProperty(qint64 AValue, const QMetaProperty &AProperty)
{
  // Bool, enumerations and the signed types take the default branch. AxesColor=4294967295 fits as
  // a uint, while OrgX=2147483648 is one past the signed limit and is refused.
  switch (AProperty.metaType().id()) {
  case QMetaType::UChar:
  case QMetaType::UShort:
  case QMetaType::UInt:
  case QMetaType::ULong:
  case QMetaType::ULongLong:
    return AValue >= 0 && AValue <= qint64(std::numeric_limits<std::uint32_t>::max());
  default:
    return AValue >= std::numeric_limits<std::int32_t>::min() &&
           AValue <= std::numeric_limits<std::int32_t>::max();
  }
}

} // namespace

TShxOptions::TShxOptions(const QString &AFileName, int AOrgX, int AOrgY, QObject *AParent)
    : QObject(AParent), FFileName(AFileName), FOrgX(AOrgX), FOrgY(AOrgY)
{
  Load();
}

TShxOptions::~TShxOptions()
{
  try {
    // By now any subclass part is gone and metaObject() is this class's own, so only this class's
    // properties are written. A subclass that wants its properties stored must have Save() called
    // while it is still whole.
    Save();
  } catch (...) {
    // Nowhere to report it from here; Save() is there for callers who can.
  }
}

void TShxOptions::Assign(const TShxOptions &ASource)
{
  // The fields are listed by hand, not walked as properties, so a new setting needs a line here
  // too. With the file name shared, both objects save to the same file when destroyed, and the
  // later one's values stay.
  FFileName = ASource.FFileName;
  FMaxStrLen = ASource.FMaxStrLen;
  FTextHeight = ASource.FTextHeight;
  FObliqueAngle = ASource.FObliqueAngle;
  FLineWeight = ASource.FLineWeight;
  FWidthFactor = ASource.FWidthFactor;
  FBackwards = ASource.FBackwards;
  FUpsideDown = ASource.FUpsideDown;
  FArcSmoothness = ASource.FArcSmoothness;
  FShowBounds = ASource.FShowBounds;
  FOrgX = ASource.FOrgX;
  FOrgY = ASource.FOrgY;
  FAxesColor = ASource.FAxesColor;
  FBoundsColor = ASource.FBoundsColor;
  FCadCodes = ASource.FCadCodes;
}

void TShxOptions::Load()
{
  const TShxIniFile Ini(FFileName);
  // Assigned on every load, so a file that reads well clears the problem left by an earlier one.
  // The walk below runs either way: an INI that was not read is empty, and each value then falls
  // back to the current one.
  FLoadProblem = Ini.LoadProblem();
  if (!FLoadProblem.isEmpty())
    qWarning("%s", qUtf8Printable(FLoadProblem));
  LoadFromIni(Ini, QString::fromLatin1(GeneralSection));
}

void TShxOptions::Save()
{
  // The file is read afresh so that keys and sections this class does not know, even ones added
  // since Load, are carried into the new file.
  TShxIniFile Ini(FFileName);
  SaveToIni(Ini, QString::fromLatin1(GeneralSection));
  Ini.UpdateFile();
}

// Masking leaves 0..255, so the clamped result fits a Byte whatever int came in.
void TShxOptions::SetMaxStrLen(int AValue)
{
  // A byte: the low 8 bits first, so 300 is 44 and -1 is 255, then the clamp.
  FMaxStrLen = Byte(ClampLimit(AValue & 0xFF, MaxStrLenMin, MaxStrLenMax));
}

void TShxOptions::SetTextHeight(double AValue)
{
  FTextHeight = ClampLimit(AValue, TextHeightMin, TextHeightMax);
}

void TShxOptions::SetObliqueAngle(double AValue)
{
  FObliqueAngle = ClampLimit(AValue, ObliqueAngleMin, ObliqueAngleMax);
}

void TShxOptions::SetLineWeight(double AValue)
{
  FLineWeight = ClampLimit(AValue, LineWeightMin, LineWeightMax);
}

void TShxOptions::SetWidthFactor(double AValue)
{
  FWidthFactor = ClampLimit(AValue, WidthFactorMin, WidthFactorMax);
}

void TShxOptions::SetArcSmoothness(int AValue)
{
  FArcSmoothness = ClampLimit(AValue, ArcSmoothnessMin, ArcSmoothnessMax);
}

// Both walks start after QObject's own properties (objectName), so they see
// this class's properties and then those of any subclass, each in
// declaration order. Every key is read with the current value as its
// default and written back through the property, so the setters clamp.
void TShxOptions::LoadFromIni(const TShxIniFile &AIni, const QString &ASection)
{
  const QString Section =
      ASection.isEmpty() ? QString::fromLatin1(metaObject()->className()) : ASection;
  const QMetaObject *Meta = metaObject();
  for (int I = QObject::staticMetaObject.propertyCount(); I < Meta->propertyCount(); ++I) {
    const QMetaProperty Property = Meta->property(I);
    // SaveToIni has the same test; the two must agree, or a key would be written and not read
    // back, or the reverse. Read-only properties and those declared STORED false drop out here.
    if (!Property.isReadable() || !Property.isWritable() || !Property.isStored())
      continue;
    const QString Key = QString::fromLatin1(Property.name());
    const QVariant Current = Property.read(this);
    QVariant Value;
    switch (IniKindOf(Property)) {
    case TIniKind::ikInteger: {
      const qint64 Read = AIni.ReadInteger(Section, Key, Current.toLongLong());
      // Skipping the write keeps the current value: AxesColor=-1 parses as an integer but leaves
      // the colour as it was.
      if (!FitsProperty(Read, Property))
        continue;
      Value = QVariant::fromValue(Read);
      break;
    }
    case TIniKind::ikFloat:
      Value = AIni.ReadFloat(Section, Key, Current.toDouble());
      break;
    case TIniKind::ikString:
      Value = AIni.ReadString(Section, Key, Current.toString());
      break;
    case TIniKind::ikNone:
      continue;
    }
    Property.write(this, Value);
  }
}

void TShxOptions::SaveToIni(TShxIniFile &AIni, const QString &ASection) const
{
  const QString Section =
      ASection.isEmpty() ? QString::fromLatin1(metaObject()->className()) : ASection;
  const QMetaObject *Meta = metaObject();
  for (int I = QObject::staticMetaObject.propertyCount(); I < Meta->propertyCount(); ++I) {
    const QMetaProperty Property = Meta->property(I);
    if (!Property.isReadable() || !Property.isWritable() || !Property.isStored())
      continue;
    const QString Key = QString::fromLatin1(Property.name());
    const QVariant Value = Property.read(this);
    switch (IniKindOf(Property)) {
    case TIniKind::ikInteger:
      AIni.WriteInteger(Section, Key, Value.toLongLong());
      break;
    case TIniKind::ikFloat:
      AIni.WriteFloat(Section, Key, Value.toDouble());
      break;
    case TIniKind::ikString:
      AIni.WriteString(Section, Key, Value.toString());
      break;
    case TIniKind::ikNone:
      break;
    }
  }
}

QString DefaultIniFileName()
{
  return DefaultIniFileName(QCoreApplication::applicationFilePath());
}

QString DefaultIniFileName(const QString &AExeFileName)
{
  const QFileInfo Exe(AExeFileName);
  // completeBaseName() drops only the last extension: "viewer.bin" gives "viewer.ini", and
  // "a.b.bin" would give "a.b.ini".
  const QString Name = Exe.completeBaseName() + QStringLiteral(".ini");
  const QString Beside = Exe.absoluteDir().filePath(Name);
  const QFileInfo Folder(Exe.absolutePath());
  const QFileInfo File(Beside);
  // The added slash lets a program directly in /usr match "/usr/", while a folder such as /usrdata
  // does not.
  const QString Path = Exe.absolutePath() + QLatin1Char('/');
  const bool SystemFolder =
      Path.startsWith(QLatin1String("/usr/")) || Path.startsWith(QLatin1String("/opt/"));
  if (!SystemFolder && Folder.isWritable() && (!File.exists() || File.isWritable()))
    return Beside;
  const QString ConfigFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  QDir().mkpath(ConfigFolder);
  return QDir(ConfigFolder).filePath(Name);
}
