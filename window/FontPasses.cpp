// SPDX-License-Identifier: MIT
#include "FontPasses.h"

#include <QThread>

#ifdef __GLIBC__
#include <malloc.h>

namespace {

// A font is made in a worker and freed in the window's thread, and the
// checker's copy in another worker. With an allocator arena per thread,
// what one thread frees stays in its arena, out of reach of the next font
// read in another, and the peak grows by a font or two when fonts are
// opened one after another; one arena for the process lets each read reuse
// what the previous font freed. Set before main, while no other thread has
// an arena yet.
[[maybe_unused]] const int OneArena = mallopt(M_ARENA_MAX, 1);

} // namespace
#endif

TFontPasses::TFontPasses(QObject *AParent) : QObject(AParent) {}

TFontPasses::~TFontPasses()
{
  // No signal from here: the receivers (the window that owns this) may be
  // half destroyed already.
  Halt();
}

void TFontPasses::StartRead(const QString &APath, bool AReload)
{
  Run(TStage::Reading, [this, APath, AReload](TPassControl &AControl) -> std::function<void()> {
    std::shared_ptr<TFontRead> Made = ReadFontForViewer(APath, AControl);
    return [this, Made, AReload] { emit Read(Made, AReload); };
  });
}

void TFontPasses::StartCheck(const QString &APath, std::shared_ptr<const Byte[]> ABytes,
                             std::size_t ASize, TShpCompilation ASource, int AExpectedCount,
                             unsigned ALoad)
{
  auto Source = std::make_shared<TShpCompilation>(std::move(ASource));
  Run(TStage::Checking,
      [this, APath, Bytes = std::move(ABytes), ASize, Source, AExpectedCount,
       ALoad](TPassControl &AControl) mutable -> std::function<void()> {
        bool Stopped = false;
        // The bytes go with the checker's font: nothing here keeps them
        // once it is done.
        auto Findings = std::make_shared<std::vector<TFinding>>(CheckFontForViewer(
            APath, std::move(Bytes), ASize, *Source, AExpectedCount, AControl, Stopped));
        return [this, Findings, Stopped, ALoad] { emit Checked(Findings, Stopped, ALoad); };
      });
}

void TFontPasses::Stop()
{
  if (FControl)
    FControl->Stop = true;
}

void TFontPasses::Cancel()
{
  if (Halt())
    emit StageChanged();
}

bool TFontPasses::Halt()
{
  if (!FThread)
    return false;
  FControl->Stop = true;
  // The pass ends within one glyph; its hand-over, queued for this
  // thread, finds another generation and is dropped.
  ++FGeneration;
  FThread->wait();
  delete FThread;
  FThread = nullptr;
  FControl.reset();
  FStage = TStage::Idle;
  return true;
}

void TFontPasses::Run(TStage AStage, std::function<std::function<void()>(TPassControl &)> AWork)
{
  Cancel();
  auto Control = std::make_shared<TPassControl>();
  // Written by the worker, read here only after its thread has finished.
  auto Deliver = std::make_shared<std::function<void()>>();
  FControl = Control;
  FThread =
      QThread::create([Control, Deliver, Work = std::move(AWork)] { *Deliver = Work(*Control); });
  const unsigned Generation = ++FGeneration;
  connect(
      FThread, &QThread::finished, this,
      [this, Deliver, Generation] {
        if (Generation != FGeneration)
          return;
        FThread->wait();
        FThread->deleteLater();
        FThread = nullptr;
        FControl.reset();
        FStage = TStage::Idle;
        emit StageChanged();
        if (*Deliver)
          (*Deliver)();
      },
      Qt::QueuedConnection);
  FStage = AStage;
  emit StageChanged();
  FThread->start();
}
