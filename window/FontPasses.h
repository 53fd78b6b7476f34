// SPDX-License-Identifier: MIT
// Runs the viewer's long work on a font off the window's thread, one pass
// at a time in a worker thread: reading and measuring a font
// (ReadFontForViewer), and checking it (CheckFontForViewer). The passes
// work on fonts of their own; what they make is handed over through a
// queued signal, so the window's thread takes it whole once the worker is
// done with it. A pass stops between two glyphs when asked (one glyph is
// bounded by the per-glyph step limit); a new pass, and the destructor,
// stop the running one and wait for its thread.
#pragma once

#include "FontDocument.h"

#include <QObject>

#include <functional>
#include <memory>

class QThread;

class TFontPasses : public QObject {
  Q_OBJECT

public:
  enum class TStage { Idle, Reading, Checking };

  explicit TFontPasses(QObject *AParent = nullptr);
  ~TFontPasses() override;

  // Reads and measures APath; Read(...) follows.
  void StartRead(const QString &APath, bool AReload);
  // Checks the font on show from APath, loaded again from ABytes (its
  // FileBytes, shared: ASize of them; compiled from ASource for a source),
  // that has AExpectedCount glyphs; Checked(...) follows, with ALoad.
  void StartCheck(const QString &APath, std::shared_ptr<const Byte[]> ABytes, std::size_t ASize,
                  TShpCompilation ASource, int AExpectedCount, unsigned ALoad);
  // Asks the running pass to stop; it hands over what it has made so far.
  void Stop();
  // Stops the running pass and waits for its thread; nothing is handed
  // over.
  void Cancel();

  TStage Stage() const { return FStage; }
  bool Busy() const { return FStage != TStage::Idle; }
  // How far the running pass has come: glyphs done and in all.
  int Done() const { return FControl ? FControl->Done.load() : 0; }
  int Total() const { return FControl ? FControl->Total.load() : 0; }
  bool StopAsked() const { return FControl && FControl->Stop; }

signals:
  void Read(std::shared_ptr<TFontRead> ARead, bool AReload);
  void Checked(std::shared_ptr<std::vector<TFinding>> AFindings, bool AStopped, unsigned ALoad);
  // A pass started or ended.
  void StageChanged();

private:
  // Stops the running pass and waits for its thread, saying nothing;
  // false when none ran.
  bool Halt();
  void Run(TStage AStage, std::function<std::function<void()>(TPassControl &)> AWork);

  QThread *FThread = nullptr;
  std::shared_ptr<TPassControl> FControl;
  TStage FStage = TStage::Idle;
  // Counts passes, so that the hand-over of a cancelled one is dropped.
  unsigned FGeneration = 0;
};
