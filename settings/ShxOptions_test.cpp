// SPDX-License-Identifier: MIT
#include "ShxIniFile.h"
#include "ShxOptions.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLocale>
#include <QMetaProperty>
#include <QPoint>
#include <QTemporaryDir>

#include <cmath>
#include <csignal>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks the settings class, its INI number forms and the choice of INI path against real files in
// a temporary folder. Most cases write a small INI with WriteFile, construct options on it and
// look at the values, or save and compare the bytes ReadFile returns. ReadFile gives a marker text
// when the open fails, so a missing file shows up as a mismatch. Options objects save again when
// they go out of scope, so the scopes decide when a file is final. The default locale and the
// environment are shared by the whole process, so tests that change them put them back.
QByteArray ReadFile(const QString &AFileName)
{
  QFile File(AFileName);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<unreadable>");
}

// Returns void because the ASSERT macros need it. A failed one leaves only this helper, not the
// calling test.
void WriteFile(const QString &AFileName, const QByteArray &AData)
{
  QFile File(AFileName);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(File.write(AData), AData.size());
}

// The two locales swap the roles of point and comma, so a text such as "1.000" shows whether a
// reader takes the separator as a decimal or a group one.
const QLocale English(QLocale::English, QLocale::UnitedStates); // point, and "," groups
const QLocale German(QLocale::German, QLocale::Germany);        // comma, and "." groups

// Each test gets an empty folder and the English locale, which it may change.
class ShxOptionsTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // A fatal failure in SetUp keeps the test body from running, so no test works with paths in a
    // folder that was not created.
    ASSERT_TRUE(FDir.isValid());
    QLocale::setDefault(English);
  }
  // The default locale belongs to the process, not to the fixture; without this a German case
  // would carry over into later tests.
  void TearDown() override { QLocale::setDefault(QLocale::system()); }
  QString Path(const QString &AName) const { return FDir.filePath(AName); }

  // Removes the folder and its contents when destroyed. As a fixture member it outlives the locals
  // of a test body, so options objects there can still save into it from their destructors.
  QTemporaryDir FDir;
};

} // namespace

TEST_F(ShxOptionsTest, FirstRunUsesDefaultsAndWritesEveryKeyInOrder)
{
  const struct {
    QLocale Locale;
    const char *LineWeight;
  } Cases[] = {{English, "0.25"}, {German, "0,25"}};
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Locale.name().toStdString());
    QLocale::setDefault(Case.Locale);
    // One file per locale, so the second case also starts without a file and is a true first run.
    const QString FileName = Path(Case.Locale.name() + ".ini");
    {
      TShxOptions Options(FileName, 300, 200);
      EXPECT_EQ(Options.MaxStrLen(), 20);
      EXPECT_EQ(Options.TextHeight(), 50.0);
      EXPECT_EQ(Options.ObliqueAngle(), 0.0);
      EXPECT_EQ(Options.LineWeight(), 0.25);
      EXPECT_EQ(Options.WidthFactor(), 1.0);
      EXPECT_FALSE(Options.Backwards());
      EXPECT_FALSE(Options.UpsideDown());
      EXPECT_EQ(Options.ArcSmoothness(), 20);
      EXPECT_FALSE(Options.ShowBounds());
      EXPECT_EQ(Options.OrgX(), 300);
      EXPECT_EQ(Options.OrgY(), 200);
      EXPECT_EQ(Options.AxesColor(), 16776960u);
      EXPECT_EQ(Options.BoundsColor(), 255u);
      EXPECT_EQ(Options.FileName(), FileName);
      // Constructing only reads; the file must not appear before a save.
      EXPECT_FALSE(QFile::exists(FileName));
    } // the destructor saves
    // Read after the inner scope has closed, so this is the destructor's output. The locale is
    // still the case's own, which is why LineWeight is the one line that differs: 50, 0 and 1
    // print without a separator. The keys stand in the order of the Q_PROPERTY lines, so a new
    // property needs a line here.
    EXPECT_EQ(ReadFile(FileName).toStdString(), std::string("[General]\n"
                                                            "MaxStrLen=20\n"
                                                            "TextHeight=50\n"
                                                            "ObliqueAngle=0\n"
                                                            "LineWeight=") +
                                                    Case.LineWeight +
                                                    "\n"
                                                    "WidthFactor=1\n"
                                                    "Backwards=0\n"
                                                    "UpsideDown=0\n"
                                                    "ArcSmoothness=20\n"
                                                    "ShowBounds=0\n"
                                                    "OrgX=300\n"
                                                    "OrgY=200\n"
                                                    "AxesColor=16776960\n"
                                                    "BoundsColor=255\n"
                                                    "CadCodes=0\n");
  }
}

// One key per case, read through the property's setter.
TEST_F(ShxOptionsTest, LoadClampsAndKeepsDefaultsForUnreadableValues)
{
  // Three things can happen to a stored value. It may be changed by the setter: 300 & 0xFF is 44,
  // and -1 becomes 255 and is clamped to 128. It may fail to parse, so the read returns the
  // default. Or it may parse and miss the 32-bit range: 4294967296 is one past the largest
  // unsigned value and leaves AxesColor at 16776960, as 2147483648 leaves OrgX at the 300 given
  // below.
  const struct {
    const char *Line;
    const char *Property;
    QVariant Expected;
  } Cases[] = {
      // A byte: the low 8 bits, then the clamp.
      {"MaxStrLen=5", "MaxStrLen", 8},
      {"MaxStrLen=300", "MaxStrLen", 44},
      {"MaxStrLen=-1", "MaxStrLen", 128},
      {"MaxStrLen=264", "MaxStrLen", 8},
      {"MaxStrLen=128", "MaxStrLen", 128},
      {"TextHeight=0", "TextHeight", 0.01},
      {"TextHeight=20000", "TextHeight", 10000.0},
      {"TextHeight=-5", "TextHeight", 0.01},
      {"ObliqueAngle=90", "ObliqueAngle", 85.0},
      {"ObliqueAngle=-90", "ObliqueAngle", -85.0},
      {"ObliqueAngle=-12.5", "ObliqueAngle", -12.5},
      {"LineWeight=-1", "LineWeight", 0.0},
      {"LineWeight=7", "LineWeight", 5.0},
      {"WidthFactor=0", "WidthFactor", 0.01},
      {"WidthFactor=1000", "WidthFactor", 100.0},
      {"ArcSmoothness=4", "ArcSmoothness", 8},
      {"ArcSmoothness=30000", "ArcSmoothness", 20000},
      // Unreadable: the whole value must be a number.
      {"TextHeight=abc", "TextHeight", 50.0},
      {"TextHeight=", "TextHeight", 50.0},
      {"TextHeight=12.5mm", "TextHeight", 50.0},
      {"TextHeight=nan", "TextHeight", 50.0},
      {"TextHeight=1e999", "TextHeight", 50.0},
      {"TextHeight=1.5e2", "TextHeight", 150.0},
      {"ArcSmoothness=100.0", "ArcSmoothness", 20},
      {"ArcSmoothness=1 000", "ArcSmoothness", 20},
      {"ArcSmoothness=", "ArcSmoothness", 20},
      // Integers: decimal, "$" and "0x" hexadecimal; 32 bits.
      {"AxesColor=0xFF", "AxesColor", 255u},
      {"AxesColor=$FF", "AxesColor", 255u},
      {"AxesColor=$ff00ff", "AxesColor", 0xFF00FFu},
      {"AxesColor=4294967295", "AxesColor", 4294967295u},
      {"AxesColor=4294967296", "AxesColor", 16776960u},
      {"AxesColor=-1", "AxesColor", 16776960u},
      {"AxesColor=FF", "AxesColor", 16776960u},
      {"OrgX=-$10", "OrgX", -16},
      {"OrgX=-2147483648", "OrgX", std::numeric_limits<int>::min()},
      {"OrgX=2147483648", "OrgX", 300},
      // Flags: any integer other than 0 is true.
      {"Backwards=1", "Backwards", true},
      {"Backwards=2", "Backwards", true},
      {"ShowBounds=true", "ShowBounds", false},
      // Names and sections compare without regard to case; blanks around values are trimmed.
      {"upsidedown = 1", "UpsideDown", true},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Line);
    const QString FileName = Path("Options.ini");
    // The file is truncated each time, which also wipes what the previous case's options saved
    // into it when they were destroyed. The lower-case section name makes every row depend on
    // section names matching without regard to case.
    WriteFile(FileName, QByteArray("[general]\n") + Case.Line + "\n");
    const TShxOptions Options(FileName, 300, 200);
    // Looked up by name through the property system, so one loop serves settings of different
    // types.
    const QVariant Actual = Options.property(Case.Property);
    EXPECT_EQ(Actual, Case.Expected) << Actual.toString().toStdString();
  }
}

// The file is written with the user's separator, which may change between
// runs: either separator reads back, so the settings survive the change.
TEST_F(ShxOptionsTest, FloatsReadWithPointOrCommaWhateverTheLocale)
{
  // The rows with one separator must read alike under both locales: "1,000" is 1 even in English,
  // where the comma would group thousands. A default of 50 marks the texts with two separators as
  // refused.
  const struct {
    QLocale Locale;
    const char *Line;
    const char *Property;
    double Expected;
  } Cases[] = {
      {German, "LineWeight=0,5", "LineWeight", 0.5},
      {German, "LineWeight=0.5", "LineWeight", 0.5}, // written under a point, read under a comma
      {English, "LineWeight=0,5", "LineWeight", 0.5},
      {English, "LineWeight=0.5", "LineWeight", 0.5},
      {German, "TextHeight=50", "TextHeight", 50.0},
      {English, "TextHeight=50", "TextHeight", 50.0},
      {German, "TextHeight=1,5e3", "TextHeight", 1500.0},
      {English, "TextHeight=1,5e3", "TextHeight", 1500.0},
      // No group separators are written: one separator is a decimal one,
      // two make no number.
      {German, "TextHeight=1.000", "TextHeight", 1.0},
      {English, "TextHeight=1,000", "TextHeight", 1.0},
      {English, "TextHeight=1.5,2", "TextHeight", 50.0},
      {German, "TextHeight=1,000.5", "TextHeight", 50.0},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Locale.name().toStdString() + " " + Case.Line);
    // Set before the options are constructed, since the file is read in the constructor.
    QLocale::setDefault(Case.Locale);
    const QString FileName = Path("Options.ini");
    WriteFile(FileName, QByteArray("[General]\n") + Case.Line + "\n");
    const TShxOptions Options(FileName, 0, 0);
    // Compared exactly: 0.5, 1, 50 and 1500 have exact binary forms, so no tolerance is needed.
    EXPECT_EQ(Options.property(Case.Property).toDouble(), Case.Expected);
  }
}

// The limits are tried from both sides. 9223372036854775807 is the largest qint64 and one more is
// refused, yet the same magnitude is valid after a minus sign, in decimal and as
// -$8000000000000000. The sign goes before the prefix, so "-$10" forms are numbers and "$-1" is
// not, and a second prefix, as in "$0x10", is refused too.
TEST(ShxOptionsIniFile, IntegerForms)
{
  const struct {
    const char *Text;
    bool Valid;
    qint64 Value;
  } Cases[] = {
      {"0", true, 0},
      {"+5", true, 5},
      {"-17", true, -17},
      {" 42 ", true, 42},
      {"$fF", true, 255},
      {"0XfF", true, 255},
      {"-0x10", true, -16},
      {"9223372036854775807", true, std::numeric_limits<qint64>::max()},
      {"-9223372036854775808", true, std::numeric_limits<qint64>::min()},
      {"-$8000000000000000", true, std::numeric_limits<qint64>::min()},
      {"9223372036854775808", false, 0},
      {"$10000000000000000", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"0x", false, 0},
      {"12x", false, 0},
      {"1.0", false, 0},
      {"--1", false, 0},
      {"$0x10", false, 0},
      {"$-1", false, 0},
      {"ff", false, 0},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Text);
    qint64 Value = 0;
    EXPECT_EQ(ParseIniInteger(QString::fromLatin1(Case.Text), Value), Case.Valid);
    // The output is compared for valid texts only; what a failed parse leaves in it is not part of
    // the check.
    if (Case.Valid) {
      EXPECT_EQ(Value, Case.Value);
    }
  }
}

// Shows that writing at 15 digits is a rounding, not an exact copy: 0.1 + 0.2 is stored as
// 0.30000000000000004 and comes out as "0.3", and the 17 digits of 12345678901234567 shrink to
// 1.23456789012346e+16.
TEST(ShxOptionsIniFile, FloatFormsRoundTrip)
{
  const struct {
    QLocale Locale;
    double Value;
    const char *Text;
  } Cases[] = {
      {English, 0.25, "0.25"},
      {German, 0.25, "0,25"},
      {English, 10000.0, "10000"}, // no group separator
      {German, 10000.0, "10000"},
      {English, -85.0, "-85"},
      {English, 0.1 + 0.2, "0.3"}, // 15 significant digits
      {German, 1.0 / 3.0, "0,333333333333333"},
      {English, 1e-6, "1e-06"},
      {English, 12345678901234567.0, "1.23456789012346e+16"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Text);
    QLocale::setDefault(Case.Locale);
    const QString Text = FormatIniFloat(Case.Value);
    EXPECT_EQ(Text.toStdString(), Case.Text);
    double Back = 0;
    EXPECT_TRUE(ParseIniFloat(Text, Back));
    // Rounding to 15 significant digits moves a value by at most 5e-15 of its size, so a relative
    // 1e-14 accepts that and little more. An exact comparison would fail for 1/3.
    EXPECT_NEAR(Back, Case.Value, std::abs(Case.Value) * 1e-14);
  }
  QLocale::setDefault(English);
  // Covers lone separators and signs, infinities and NaN, a hexadecimal float, an exponent without
  // digits, two separators, and a digit outside ASCII, which is why the text is decoded as UTF-8.
  for (const char *Bad : {"", ".", ",", "+", "+-1", "inf", "-nan", "0x1p3", "1e", "1,5.0", "٣"}) {
    double Value = 0;
    EXPECT_FALSE(ParseIniFloat(QString::fromUtf8(Bad), Value)) << Bad;
  }
  // This test runs without the fixture, so no TearDown restores the locale for it.
  QLocale::setDefault(QLocale::system());
}

TEST_F(ShxOptionsTest, StoredOriginOverridesTheConstructorsOrigin)
{
  // The constructor puts 300 and 200 in the fields first, and loading uses the current values as
  // defaults. A stored OrgX therefore wins, while OrgY keeps the argument.
  const QString FileName = Path("Options.ini");
  WriteFile(FileName, "[General]\nOrgX=10\n");
  const TShxOptions Options(FileName, 300, 200);
  EXPECT_EQ(Options.OrgX(), 10);
  EXPECT_EQ(Options.OrgY(), 200); // not stored yet
}

TEST_F(ShxOptionsTest, SaveKeepsOtherKeysSectionsAndComments)
{
  const QString FileName = Path("Options.ini");
  ASSERT_TRUE(QFile::copy(QStringLiteral(SETTINGS_TESTDATA_DIR "/Options.ini"), FileName));
  // QFile::copy carries the permissions over, so a read-only source tree would give a read-only
  // copy.
  QFile::setPermissions(FileName, QFile::ReadOwner | QFile::WriteOwner);
  TShxOptions Options(FileName, 1, 2);
  EXPECT_EQ(Options.TextHeight(), 12.5);
  EXPECT_EQ(Options.MaxStrLen(), 44);
  EXPECT_EQ(Options.OrgX(), -40);
  // The file has no OrgY, so this is the constructor's 2. The save below adds it among the new
  // keys at the end of the section.
  EXPECT_EQ(Options.OrgY(), 2);
  Options.SetShowBounds(true);
  // Saved as 197121, which is 1 + 2 * 256 + 3 * 65536: red sits in the lowest byte.
  Options.SetAxesColor(RGBColor(1, 2, 3));
  Options.Save();
  // Known keys are replaced where they stand; the others follow in order.
  // (SimpleIni puts two blank lines before each section.)
  const std::string Expected =
      "; Written by hand: another program's section, a key of our section we do\n"
      "; not know, and settings out of range.\n"
      "\n\n"
      "[Window]\n"
      "Width=800\n"
      "Height=600\n"
      "\n\n"
      "[General]\n"
      "TextHeight=12.5\n"
      "Custom=kept\n"
      "\n"
      "; the line limit, as a byte\n"
      "MaxStrLen=44\n"
      "OrgX=-40\n"
      "ObliqueAngle=0\n"
      "LineWeight=0.25\n"
      "WidthFactor=1\n"
      "Backwards=0\n"
      "UpsideDown=0\n"
      "ArcSmoothness=20\n"
      "ShowBounds=1\n"
      "OrgY=2\n"
      "AxesColor=197121\n"
      "BoundsColor=255\n"
      "CadCodes=0\n"
      "\n\n"
      "[Other]\n"
      "Key=Value with spaces\n";
  EXPECT_EQ(ReadFile(FileName).toStdString(), Expected);
  Options.Save(); // and saving again changes nothing
  EXPECT_EQ(ReadFile(FileName).toStdString(), Expected);
}

TEST_F(ShxOptionsTest, SaveFailureNamesTheFileAndKeepsTheOldOne)
{
  // A save that succeeds is reported as a failure, and only EShxError is caught; an exception of
  // another type would escape and fail the test. The name is looked for with native separators,
  // the form the message is expected to use.
  const auto ExpectSaveFails = [](TShxOptions &AOptions) {
    try {
      AOptions.Save();
      ADD_FAILURE() << "no error";
    } catch (const EShxError &E) {
      EXPECT_NE(
          std::string(E.what()).find(QDir::toNativeSeparators(AOptions.FileName()).toStdString()),
          std::string::npos)
          << E.what();
    }
  };

  {
    SCOPED_TRACE("folder missing");
    TShxOptions Options(Path("missing/Options.ini"), 0, 0);
    ExpectSaveFails(Options);
    // Saving must not create the missing folder as a side effect.
    EXPECT_FALSE(QFileInfo::exists(Path("missing")));
  }
  {
    SCOPED_TRACE("a folder in the file's place");
    ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("Folder.ini")));
    TShxOptions Options(Path("Folder.ini"), 0, 0);
    ExpectSaveFails(Options);
    EXPECT_TRUE(QFileInfo(Path("Folder.ini")).isDir());
  }
  {
    // A write that fails half-way, even for root: the file size limit is
    // smaller than the new file. The old file must survive whole.
    SCOPED_TRACE("write fails");
    const QString FileName = Path("Options.ini");
    const QByteArray Old = "[General]\nMaxStrLen=9\n";
    WriteFile(FileName, Old);
    TShxOptions Options(FileName, 0, 0);
    EXPECT_EQ(Options.MaxStrLen(), 9);
    Options.SetMaxStrLen(100);

    rlimit Saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Saved), 0);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with an error instead, and that is what Save has to report.
    const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit Small = Saved;
    // The section line and the first four keys already take 69 bytes, so the new file breaks off
    // part-way, while the old one has only 22. Just the soft limit is lowered, because a process
    // without privileges could not raise the hard one again.
    Small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
    ExpectSaveFails(Options);
    // Put back before the checks and before Options is destroyed, since its destructor saves once
    // more and that save would meet the limit too.
    setrlimit(RLIMIT_FSIZE, &Saved);
    std::signal(SIGXFSZ, OldHandler);

    // Must stay inside this scope: the destructor's save at its end replaces the old content.
    EXPECT_EQ(ReadFile(FileName), Old);
    // No partly written file may stay beside the old one. Folder.ini from the block above is a
    // folder, so QDir::Files leaves it out.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Options.ini")});
  }
}

TEST_F(ShxOptionsTest, AssignCopiesEveryFieldAndTheFileName)
{
  TShxOptions Source(Path("Source.ini"), 1, 2);
  Source.SetMaxStrLen(33);
  Source.SetTextHeight(7.5);
  Source.SetObliqueAngle(-30);
  Source.SetLineWeight(1.5);
  Source.SetWidthFactor(2);
  Source.SetBackwards(true);
  Source.SetUpsideDown(true);
  Source.SetArcSmoothness(99);
  Source.SetShowBounds(true);
  Source.SetOrgX(-5);
  Source.SetOrgY(6);
  Source.SetAxesColor(RGBColor(1, 2, 3));
  Source.SetBoundsColor(RGBColor(4, 5, 6));
  Source.SetCadCodes(true);

  // Serves as the yardstick for the last check in the loop. Its origin of 0, 0 differs from the -5
  // and 6 set on Source.
  const TShxOptions Defaults(Path("Defaults.ini"), 0, 0);
  TShxOptions Target(Path("Target.ini"), 0, 0);
  Target.Assign(Source);
  EXPECT_EQ(Target.FileName(), Source.FileName());
  const QMetaObject &Meta = TShxOptions::staticMetaObject;
  // Starts after the properties inherited from QObject, so objectName, which Assign does not copy,
  // stays out. A property added later joins the loop by itself.
  for (int I = Meta.propertyOffset(); I < Meta.propertyCount(); ++I) {
    const char *Name = Meta.property(I).name();
    EXPECT_EQ(Target.property(Name), Source.property(Name)) << Name;
    // Fails for a property whose value in Source equals the default, so a new setting also needs a
    // setter call above; otherwise a forgotten line in Assign could go unnoticed.
    EXPECT_NE(Source.property(Name), Defaults.property(Name)) << Name; // so the copy shows
  }
}

// A subclass's properties follow the base's; strings and enumerations are
// kept, properties of other types and read-only ones are not.
class TExtraOptions : public TShxOptions {
  Q_OBJECT
  Q_PROPERTY(QString Title READ Title WRITE SetTitle)
  Q_PROPERTY(TMode Mode READ Mode WRITE SetMode)
  Q_PROPERTY(QPoint Spot READ Spot WRITE SetSpot)
  Q_PROPERTY(int Fixed READ Fixed)

public:
  // Q_ENUM makes the type known to the meta-object system, through which the property counts as an
  // enumeration and is stored as its number: mdThird is 2.
  enum TMode { mdFirst, mdSecond, mdThird };
  Q_ENUM(TMode)

  explicit TExtraOptions(const QString &AFileName) : TShxOptions(AFileName, 0, 0)
  {
    Load(); // the base's constructor saw only the base's properties
  }
  QString Title() const { return FTitle; }
  void SetTitle(const QString &AValue) { FTitle = AValue; }
  TMode Mode() const { return FMode; }
  void SetMode(TMode AValue) { FMode = AValue; }
  QPoint Spot() const { return FSpot; }
  void SetSpot(const QPoint &AValue) { FSpot = AValue; }
  // With no WRITE in its Q_PROPERTY line, the walks pass over it.
  int Fixed() const { return 7; }

private:
  // Member initialisers run after the base constructor and before the constructor body, so the
  // Load() there starts from these values and overrides them with stored ones.
  QString FTitle = QStringLiteral("untitled");
  TMode FMode = mdFirst;
  QPoint FSpot;
};

TEST_F(ShxOptionsTest, SubclassPropertiesArePersistedByKind)
{
  const QString FileName = Path("Extra.ini");
  {
    TExtraOptions Options(FileName);
    EXPECT_EQ(Options.Title(), QStringLiteral("untitled"));
    Options.SetTitle(QStringLiteral("Ünïcode title"));
    Options.SetMode(TExtraOptions::mdThird);
    Options.SetSpot(QPoint(3, 4));
    // Called while the object is still a TExtraOptions. The destructor's later save walks only the
    // base's properties and leaves the Title and Mode lines in place as keys it does not know.
    Options.Save();
  }
  const std::string Text = ReadFile(FileName).toStdString();
  // Searched as one run of text, so it proves the order as well as the values: the subclass's keys
  // come directly after CadCodes, the base's last one.
  EXPECT_NE(Text.find("CadCodes=0\nTitle=Ünïcode title\nMode=2\n"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("Spot"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("Fixed"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("objectName"), std::string::npos) << Text;

  // Spot is given a value here to show that a key for a property of an unsupported type is ignored
  // on reading too; the point stays at its default.
  WriteFile(FileName, "[General]\nTitle=Read back\nMode=1\nSpot=1\n");
  const TExtraOptions Options(FileName);
  EXPECT_EQ(Options.Title(), QStringLiteral("Read back"));
  EXPECT_EQ(Options.Mode(), TExtraOptions::mdSecond);
  EXPECT_EQ(Options.Spot(), QPoint());
}

TEST_F(ShxOptionsTest, DefaultIniFileNameFallsBackToTheUserConfigFolder)
{
  // Qt takes the per-user configuration folder from this variable on Linux, so the fallback lands
  // in the temporary folder and not in the user's own.
  qputenv("XDG_CONFIG_HOME", Path("config").toLocal8Bit());
  // AppConfigLocation is built from the organization and application names. An empty organization
  // leaves out its level, which gives config/glyphwell.
  QCoreApplication::setOrganizationName(QString());
  QCoreApplication::setApplicationName(QStringLiteral("glyphwell"));

  // The executable itself need not exist; only its folder is tested, and the temporary one can be
  // written.
  EXPECT_EQ(DefaultIniFileName(Path("viewer")), Path("viewer.ini"));
  EXPECT_EQ(DefaultIniFileName(Path("viewer.bin")), Path("viewer.ini"));
  // An executable in a folder nobody may write to (here: one that does not exist).
  EXPECT_EQ(DefaultIniFileName(Path("missing/viewer")), Path("config/glyphwell/viewer.ini"));
  EXPECT_TRUE(QFileInfo(Path("config/glyphwell")).isDir());
  // An installed program, even where its folder can be written (as root).
  for (const char *Installed :
       {"/usr/bin/glyphwell", "/usr/local/bin/glyphwell", "/opt/gw/glyphwell"})
    EXPECT_EQ(DefaultIniFileName(QString::fromLatin1(Installed)),
              Path("config/glyphwell/glyphwell.ini"))
        << Installed;
  qunsetenv("XDG_CONFIG_HOME");
}

// What is not a settings file is not read: a FIFO (whose open would block),
// a device (which never ends), a file past the size limit. The defaults
// stay and LoadProblem says why.
TEST_F(ShxOptionsTest, FilesThatAreNotSettingsAreNotRead)
{
  const QString Fifo = Path("fifo.ini");
  ASSERT_EQ(::mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
  const QString Large = Path("large.ini");
  // The settings at the top are well formed, so a TextHeight of 50 below proves that the file was
  // not read at all. The comment line of MaxIniFileSize characters alone reaches the limit, and
  // the lines around it push the file past it.
  WriteFile(Large, "[General]\nTextHeight=20\n;" +
                       QByteArray(int(TShxIniFile::MaxIniFileSize), 'x') + "\n");
  const struct {
    QString File;
    const char *Problem;
  } Cases[] = {
      {Fifo, "not a regular file"},
      {QStringLiteral("/dev/zero"), "not a regular file"},
      {Large, "more than the 1048576 of a settings file"},
  };
  ::alarm(30); // a blocked open would hang: the alarm ends the test instead
  for (const auto &C : Cases) {
    const TShxOptions Options(C.File, 1, 2);
    EXPECT_EQ(Options.TextHeight(), 50.0) << C.File.toStdString();
    EXPECT_EQ(Options.OrgX(), 1);
    EXPECT_TRUE(Options.LoadProblem().contains(QLatin1String(C.Problem)))
        << Options.LoadProblem().toStdString();
  }
  ::alarm(0);
  // A missing file is the normal first run, not a problem to report.
  const TShxOptions Missing(Path("missing.ini"), 0, 0);
  EXPECT_TRUE(Missing.LoadProblem().isEmpty());
}

// Unclosed section lines are each searched to their own end only: a file
// of them just under the limit loads at once (it once took minutes).
TEST_F(ShxOptionsTest, ManyUnclosedSectionLinesLoadInLinearTime)
{
  QByteArray Data = "[General]\nTextHeight=20\n";
  // Stops about 100 bytes below the limit, which leaves room for the last line; a file over the
  // limit would not be read and the test would check nothing. At three bytes a line this makes
  // nearly 350,000 lines.
  while (Data.size() < qsizetype(TShxIniFile::MaxIniFileSize) - 100)
    Data += "[x\n";
  Data += "OrgX=7\n";
  WriteFile(Path("unclosed.ini"), Data);
  const TShxOptions Options(Path("unclosed.ini"), 0, 0);
  EXPECT_EQ(Options.TextHeight(), 20.0);
  // Stands after the unclosed lines, so it shows that the whole file was read and that none of
  // them ended section General.
  EXPECT_EQ(Options.OrgX(), 7);
}

// A settings file that is a symbolic link, beside the program or in the
// configuration folder the program falls back to, is replaced by the saved
// file: the file it pointed to is never written.
TEST_F(ShxOptionsTest, SaveReplacesALinkAndNeverWritesThroughIt)
{
  qputenv("XDG_CONFIG_HOME", Path("config").toLocal8Bit());
  QCoreApplication::setOrganizationName(QString());
  QCoreApplication::setApplicationName(QStringLiteral("glyphwell"));
  // Called for its side effect as well: it creates config/glyphwell, without which the link below
  // could not be made there. The path is fixed from here on, so the variable can be cleared at
  // once.
  const QString InConfig = DefaultIniFileName(Path("missing/viewer"));
  qunsetenv("XDG_CONFIG_HOME");
  ASSERT_EQ(InConfig, Path("config/glyphwell/viewer.ini"));

  const QByteArray Precious = "someone else's file\n";
  WriteFile(Path("precious.txt"), Precious);
  for (const QString &Ini : {Path("viewer.ini"), InConfig}) {
    ASSERT_TRUE(QFile::link(Path("precious.txt"), Ini));
    {
      TShxOptions Options(Ini, 0, 0);
      Options.SetTextHeight(20);
      // Replaces the link with a regular file. The save from the destructor at the end of the
      // scope then goes through the ordinary case.
      Options.Save();
    }
    // Checked together with the next two lines: the target is unchanged, the name is no longer a
    // link, and the settings did arrive under that name.
    EXPECT_EQ(ReadFile(Path("precious.txt")), Precious);
    EXPECT_FALSE(QFileInfo(Ini).isSymLink());
    EXPECT_TRUE(ReadFile(Ini).contains("TextHeight=20"));
  }
}

#include "ShxOptions_test.moc"
