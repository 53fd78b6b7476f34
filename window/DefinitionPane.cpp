// SPDX-License-Identifier: MIT
#include "DefinitionPane.h"

#include "FontDocument.h"
#include "WindowLook.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>

#include <memory>

// Builds the text that describes a glyph and shows or copies it. GlyphDefinition only returns that
// text, while ShowFailure and ShowSourceErrors put theirs into the pane. The pane remembers no
// row: callers pass it each time, and the text is read afresh from the document. One copy action
// serves the context menu and ends in CopyText.
TDefinitionPane::TDefinitionPane(const TFontDocument &ADocument, QWidget *AParent)
    : QPlainTextEdit(AParent), FDocument(ADocument)
{
  QFont DefinitionFont(QStringLiteral("Courier New"));
  DefinitionFont.setStyleHint(QFont::TypeWriter);
  DefinitionFont.setPixelSize(11);
  setFont(DefinitionFont);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFixedHeight(105);
  setReadOnly(true);
  // Read-only but selectable from the keyboard too.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  const QIcon CopyIcon = ThemeIcon(QStringLiteral("edit-copy"), QStyle::SP_FileIcon);
  acCopyDefinition = new QAction(CopyIcon, tr("Копировать"), this);
  acCopyDefinition->setObjectName(QStringLiteral("acCopyDefinition"));
  acCopyDefinition->setToolTip(tr("Копировать описание символа"));
  connect(acCopyDefinition, &QAction::triggered, this, &TDefinitionPane::CopyText);
}

QString TDefinitionPane::GlyphDefinition(int ARow, int AMaxStrLen) const
{
  // A source's glyph shows its own lines, comments and all.
  QString Definition = FDocument.SourceDefinition(ARow);
  if (Definition.isEmpty() && FDocument.Font()) {
    Definition =
        QString::fromStdString(FDocument.Font()->Shapes(ARow).GetGlyphDefinition(AMaxStrLen));
    // Only line feeds remain, matching the separators used when source errors are joined in front.
    Definition.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  }
  if (!FDocument.SourceErrors().isEmpty())
    Definition = FDocument.SourceErrors().join(u'\n') + QStringLiteral("\n\n") + Definition;
  return Definition;
}

void TDefinitionPane::ShowFailure(const QString &AWhy, int ARow, int AMaxStrLen)
{
  QString Definition;
  // The text of a glyph that does not draw may fail as well; its EShxError is dropped so that AWhy
  // is still shown, alone if there are no source errors either.
  try {
    Definition = GlyphDefinition(ARow, AMaxStrLen);
  } catch (const EShxError &) {}
  setPlainText(Definition.isEmpty() ? AWhy : AWhy + QStringLiteral("\n\n") + Definition);
}

void TDefinitionPane::ShowSourceErrors(int ARow)
{
  // The last good state stays: the errors above the glyph's lines.
  QString Text = FDocument.SourceErrors().join(u'\n');
  // The source lines are taken directly, as GlyphDefinition would put the errors in front a second
  // time.
  if (ARow >= 0 && FDocument.Font())
    Text += QStringLiteral("\n\n") + FDocument.SourceDefinition(ARow);
  setPlainText(Text);
}

void TDefinitionPane::CopyText() const
{
  // Qt separates the lines of a selection with U+2029, so these become line feeds; toPlainText
  // already has them.
  QString Selected = textCursor().selectedText();
  QApplication::clipboard()->setText(
      Selected.isEmpty() ? toPlainText() : Selected.replace(QChar::ParagraphSeparator, u'\n'));
}

QMenu *TDefinitionPane::CreateContextMenu()
{
  auto *Menu = new QMenu(this);
  Menu->addAction(acCopyDefinition);
  // Checked each time a menu is built, so a change of the enabled state shows in the next menu;
  // the pointer is null until SetSourceLineAction is called.
  if (FSourceLineAction && FSourceLineAction->isEnabled())
    Menu->addAction(FSourceLineAction);
  Menu->addSeparator();
  Menu->addAction(tr("Выделить всё"), this, &QPlainTextEdit::selectAll);
  return Menu;
}

void TDefinitionPane::contextMenuEvent(QContextMenuEvent *AEvent)
{
  // exec returns once the menu is closed, and the menu is then deleted rather than staying a child
  // of the pane after every click.
  const std::unique_ptr<QMenu> Menu(CreateContextMenu());
  Menu->exec(AEvent->globalPos());
}
