// SPDX-License-Identifier: MIT
#include "ViewerState.h"

#include "ShxIniFile.h"

#include <algorithm>
#include <iterator>

namespace {

// Keeps the viewer's state between runs by copying TViewerState's fields to and from one INI
// section. Load overlays the file's values on the fields and corrects some that are out of range,
// while Save writes the fields back under the same keys. The helpers fix the stored form both
// sides must agree on: numbered keys counting from 1 for the recent folders, and one-line escaping
// for the typed text.
QString RecentKey(int AIndex)
{
  return QStringLiteral("Recent%1").arg(AIndex + 1);
}

// An INI value holds one line: line breaks and backslashes are escaped.
QString EscapeLines(const QString &AText)
{
  // Backslashes are doubled too, so a typed backslash followed by n stays distinct from a line
  // break.
  QString Out;
  for (const QChar C : AText)
    Out += C == u'\\' ? QStringLiteral("\\\\") : C == u'\n' ? QStringLiteral("\\n") : QString(C);
  return Out;
}

QString UnescapeLines(const QString &AText)
{
  // One pass from left to right consumes each escape whole: two backslashes and an n give a
  // backslash and an n, where separate replacements could see a line break.
  QString Out;
  for (qsizetype I = 0; I < AText.size(); ++I) {
    // A lone backslash at the very end has nothing to escape and is kept as it is.
    if (AText[I] == u'\\' && I + 1 < AText.size()) {
      ++I;
      Out += AText[I] == u'n' ? QChar(u'\n') : AText[I];
    } else {
      Out += AText[I];
    }
  }
  return Out;
}

} // namespace

void TViewerState::AddRecentFolder(const QString &AFolder)
{
  if (AFolder.isEmpty())
    return;
  // Removing first makes a known folder move instead of repeat: adding /c to /a, /b, /c gives /c,
  // /a, /b.
  RecentFolders.removeAll(AFolder);
  RecentFolders.prepend(AFolder);
  while (RecentFolders.size() > MaxRecentFolders)
    RecentFolders.removeLast();
}

void TViewerState::Load(const QString &AFileName)
{
  const TShxIniFile Ini(AFileName);
  LastFolder = Ini.ReadString(Section, QStringLiteral("LastFolder"), LastFolder);
  LastFont = Ini.ReadString(Section, QStringLiteral("LastFont"), LastFont);
  RecentFolders.clear();
  for (int I = 0; I < MaxRecentFolders; ++I) {
    const QString Folder = Ini.ReadString(Section, RecentKey(I), QString());
    // Blank slots and repeats are skipped, so /a, blank, /a, /b loads as /a, /b.
    if (!Folder.isEmpty() && !RecentFolders.contains(Folder))
      RecentFolders << Folder;
  }
  Geometry = QByteArray::fromBase64(
      Ini.ReadString(Section, QStringLiteral("Geometry"), QString()).toLatin1());
  SplitterState = QByteArray::fromBase64(
      Ini.ReadString(Section, QStringLiteral("Splitter"), QString()).toLatin1());
  Zoom = Ini.ReadFloat(Section, QStringLiteral("Zoom"), Zoom);
  const int Size = int(Ini.ReadInteger(Section, QStringLiteral("ThumbnailSize"), ThumbnailSize));
  // A size that is not offered, such as 70, leaves the current one in place.
  if (std::find(std::begin(ThumbnailSizes), std::end(ThumbnailSizes), Size) !=
      std::end(ThumbnailSizes))
    ThumbnailSize = Size;
  // Marks a missing key, in which case Text is left untouched.
  const QString NoText = QStringLiteral("\x01");
  const QString Typed = Ini.ReadString(Section, QStringLiteral("Text"), NoText);
  if (Typed != NoText)
    Text = UnescapeLines(Typed);
  Page = std::max(0, int(Ini.ReadInteger(Section, QStringLiteral("Page"), Page)));
  // Numbers outside -1 to 0xFFFF, such as 70000, mean no selection.
  Glyph = int(Ini.ReadInteger(Section, QStringLiteral("Glyph"), Glyph));
  if (Glyph < -1 || Glyph > 0xFFFF)
    Glyph = -1;
  FontsByName = Ini.ReadInteger(Section, QStringLiteral("FontsByName"), 1) != 0;
}

void TViewerState::Save(const QString &AFileName) const
{
  TShxIniFile Ini(AFileName);
  Ini.WriteString(Section, QStringLiteral("LastFolder"), LastFolder);
  Ini.WriteString(Section, QStringLiteral("LastFont"), LastFont);
  // All the slots are written, so blanks overwrite folders left from a longer list.
  for (int I = 0; I < MaxRecentFolders; ++I)
    Ini.WriteString(Section, RecentKey(I), I < RecentFolders.size() ? RecentFolders[I] : QString());
  Ini.WriteString(Section, QStringLiteral("Geometry"), QString::fromLatin1(Geometry.toBase64()));
  Ini.WriteString(Section, QStringLiteral("Splitter"),
                  QString::fromLatin1(SplitterState.toBase64()));
  Ini.WriteFloat(Section, QStringLiteral("Zoom"), Zoom);
  Ini.WriteInteger(Section, QStringLiteral("ThumbnailSize"), ThumbnailSize);
  if (!Text.isNull())
    Ini.WriteString(Section, QStringLiteral("Text"), EscapeLines(Text));
  Ini.WriteInteger(Section, QStringLiteral("Page"), Page);
  Ini.WriteInteger(Section, QStringLiteral("Glyph"), Glyph);
  Ini.WriteInteger(Section, QStringLiteral("FontsByName"), FontsByName ? 1 : 0);
  Ini.UpdateFile();
}
