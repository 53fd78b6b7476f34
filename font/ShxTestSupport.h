// SPDX-License-Identifier: MIT
// Helpers shared by the font core's tests: a canvas that records its calls
// as a compact path string and shapes added to a font in memory; the files,
// the temporary folder and ErrorOf come from the shared test support.
#pragma once

#include "ShxFileBuilder.h"
#include "ShxFont.h"
#include "TestFiles.h"

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

// Records drawing calls as "M x,y L x,y P x,y ..." (move, line, pixel).
class TRecordingCanvas : public TNullCanvas {
public:
  explicit TRecordingCanvas(int APixelsPerInch = 96) : TNullCanvas(APixelsPerInch) {}
  void MoveTo(int X, int Y) override { Add('M', X, Y); }
  void LineTo(int X, int Y) override { Add('L', X, Y); }
  void SetPixel(int X, int Y, TColor) override
  {
    if (RecordPixels)
      Add('P', X, Y);
  }
  int SetMapMode(int AMode) override
  {
    ++MapModeCalls;
    return TNullCanvas::SetMapMode(AMode);
  }
  std::string Path() const { return FPath.str(); }
  void ClearPath() { FPath.str(""); }

  bool RecordPixels = false;
  int MapModeCalls = 0;

private:
  void Add(char AOp, int X, int Y)
  {
    if (FPath.tellp() > 0)
      FPath << ' ';
    FPath << AOp << X << ',' << Y;
  }
  std::ostringstream FPath;
};

// Appends a shape with the given number, name and definition bytes.
inline TShxShape &AddShape(TShxFont &AFont, Word ANumber, std::initializer_list<int> ABytes,
                           const std::string &AName = "")
{
  auto Shape = std::make_unique<TShxShape>(&AFont, ANumber, Word(ABytes.size() + AName.size() + 1));
  std::vector<Byte> Bytes;
  for (int B : ABytes)
    Bytes.push_back(Byte(B));
  Shape->SetGlyphBytes(Bytes);
  Shape->SetName(AName);
  TShxShape &Ref = *Shape;
  AFont.Add(std::move(Shape));
  return Ref;
}
