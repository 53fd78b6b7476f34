// SPDX-License-Identifier: MIT
// DXF through dxflib, the DXF library of CAD programs. dxflib writes to a
// named file only, so the document goes to a private temporary file first,
// watched so that it grows no larger than the output may, and is then
// copied in blocks into the output stream.
#include "CliConvert.h"
#include "CliOutput.h"

#include <dl_dxf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

class TTempName {
public:
  TTempName()
  {
    const char *Dir = std::getenv("TMPDIR");
    FName = std::string(Dir && *Dir ? Dir : "/tmp") + "/glyphwell-dxf-XXXXXX";
    const int Fd = ::mkstemp(FName.data());
    if (Fd < 0)
      throw EShxError("cannot make a temporary file for the DXF document");
    ::close(Fd);
  }
  ~TTempName() { std::remove(FName.c_str()); }
  TTempName(const TTempName &) = delete;
  TTempName &operator=(const TTempName &) = delete;
  const std::string &Name() const { return FName; }

private:
  std::string FName;
};

// Keeps the temporary document within the output's limit: its size is
// looked at whenever about a megabyte more may have been written.
class TSizeWatch {
public:
  TSizeWatch(const std::string &AName, long long ALimit) : FName(AName), FLimit(ALimit) {}
  // Before a polyline of APoints points.
  void Before(std::size_t APoints)
  {
    FPending += 64 * (long long)APoints + 256;
    if (FPending < (1 << 20))
      return;
    FPending = 0;
    struct stat St {};
    if (::stat(FName.c_str(), &St) == 0 && St.st_size > FLimit)
      throw EOutputLimit(FLimit);
  }

private:
  const std::string &FName;
  long long FLimit;
  long long FPending = 0;
};

// A record's group codes and values, written in order.
using TGroups = std::vector<std::pair<int, std::string>>;

void WriteGroups(DL_WriterA &AW, const TGroups &AGroups)
{
  for (const auto &[Code, Value] : AGroups)
    AW.dxfString(Code, Value);
}

// The header: dxflib's, which holds $HANDSEED as FFFF until the document
// is complete, and the units.
void WriteHeader(DL_Dxf &ADxf, DL_WriterA &AW, const TDxfSettings &ASettings)
{
  ADxf.writeHeader(AW);
  AW.dxfString(9, "$INSUNITS");
  AW.dxfInt(70, ASettings.InsUnits);
  // 0 imperial, 1 metric: which of the reader's defaults (line types,
  // hatches) go with the drawing.
  AW.dxfString(9, "$MEASUREMENT");
  AW.dxfInt(70, ASettings.InsUnits == 1 ? 0 : 1);
  AW.sectionEnd();
}

void WriteTables(DL_Dxf &ADxf, DL_WriterA &AW, const TDxfSettings &ASettings)
{
  AW.sectionTables();
  ADxf.writeVPort(AW);
  AW.tableLinetypes(3);
  ADxf.writeLinetype(AW, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
  ADxf.writeLinetype(AW, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
  ADxf.writeLinetype(AW, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
  AW.tableEnd();
  // Layer 0, which every drawing has, the strokes' and the labels'; one
  // record per name where they share one.
  std::vector<std::pair<std::string, int>> Layers{{"0", 7}};
  for (const auto &[Name, Color] :
       {std::pair<std::string, int>{ASettings.Layer, ASettings.Color}, {DxfLabelLayer, 7}})
    if (std::none_of(Layers.begin(), Layers.end(), [&](const auto &L) { return L.first == Name; }))
      Layers.emplace_back(Name, Color);
    else if (Name == ASettings.Layer)
      Layers[0].second = Color;
  AW.tableLayers(int(Layers.size()));
  for (const auto &[Name, Color] : Layers)
    ADxf.writeLayer(AW, DL_LayerData(Name, 0),
                    DL_Attributes("", Color, Name == ASettings.Layer ? ASettings.LineWeight : -3,
                                  "CONTINUOUS", 1.0));
  AW.tableEnd();
  AW.tableStyle(1);
  ADxf.writeStyle(AW, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
  AW.tableEnd();
  ADxf.writeView(AW);
  ADxf.writeUcs(AW);
  AW.tableAppid(1);
  ADxf.writeAppid(AW, "ACAD");
  AW.tableEnd();
  ADxf.writeDimStyle(AW, 1, 1, 1, 1, 1);
  ADxf.writeBlockRecord(AW);
  AW.tableEnd();
  AW.sectionEnd();
  AW.sectionBlocks();
  ADxf.writeBlock(AW, DL_BlockData("*Model_Space", 0, 0.0, 0.0, 0.0));
  ADxf.writeEndBlock(AW, "*Model_Space");
  ADxf.writeBlock(AW, DL_BlockData("*Paper_Space", 0, 0.0, 0.0, 0.0));
  ADxf.writeEndBlock(AW, "*Paper_Space");
  ADxf.writeBlock(AW, DL_BlockData("*Paper_Space0", 0, 0.0, 0.0, 0.0));
  ADxf.writeEndBlock(AW, "*Paper_Space0");
  AW.sectionEnd();
}

// A layout of the objects: handle, name, tab order, its block record's
// handle; the model's with plot flags 1712, the sheets' 688.
void WriteLayout(DL_WriterA &AW, const char *AHandle, const char *AName, int AOrder,
                 const char *ABlockRecord)
{
  const bool Model = AOrder == 0;
  WriteGroups(AW, {{0, "LAYOUT"},
                   {5, AHandle},
                   {330, "1A"},
                   {100, "AcDbPlotSettings"},
                   {1, ""},
                   {2, "none_device"},
                   {4, ""},
                   {6, ""}});
  for (int Code : {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 140, 141})
    AW.dxfReal(Code, 0.0);
  WriteGroups(AW, {{142, "1.0"},
                   {143, "1.0"},
                   {70, Model ? "1712" : "688"},
                   {72, "0"},
                   {73, "0"},
                   {74, Model ? "0" : "5"},
                   {7, ""},
                   {75, Model ? "0" : "16"},
                   {147, "1.0"},
                   {148, "0.0"},
                   {149, "0.0"},
                   {100, "AcDbLayout"},
                   {1, AName},
                   {70, "1"},
                   {71, std::to_string(AOrder)}});
  for (int Code : {10, 20, 11, 21, 12, 22, 32, 14, 24, 34, 15, 25, 35, 146, 13, 23, 33})
    AW.dxfReal(Code, 0.0);
  WriteGroups(AW, {{16, "1.0"},
                   {26, "0.0"},
                   {36, "0.0"},
                   {17, "0.0"},
                   {27, "1.0"},
                   {37, "0.0"},
                   {76, "0"},
                   {330, ABlockRecord}});
}

// The objects dxflib writes, each with its owner (dxflib leaves them out,
// which readers repair); the handles are those its tables point to.
void WriteObjects(DL_WriterA &AW)
{
  AW.sectionObjects();
  WriteGroups(AW, {{0, "DICTIONARY"},
                   {5, "C"},
                   {330, "0"},
                   {100, "AcDbDictionary"},
                   {280, "0"},
                   {281, "1"},
                   {3, "ACAD_GROUP"},
                   {350, "D"},
                   {3, "ACAD_LAYOUT"},
                   {350, "1A"},
                   {3, "ACAD_MLINESTYLE"},
                   {350, "17"},
                   {3, "ACAD_PLOTSETTINGS"},
                   {350, "19"},
                   {3, "ACAD_PLOTSTYLENAME"},
                   {350, "E"}});
  for (const char *Handle : {"D", "19"})
    WriteGroups(AW, {{0, "DICTIONARY"},
                     {5, Handle},
                     {330, "C"},
                     {100, "AcDbDictionary"},
                     {280, "0"},
                     {281, "1"}});
  WriteGroups(AW, {{0, "ACDBDICTIONARYWDFLT"},
                   {5, "E"},
                   {330, "C"},
                   {100, "AcDbDictionary"},
                   {281, "1"},
                   {3, "Normal"},
                   {350, "F"},
                   {100, "AcDbDictionaryWithDefault"},
                   {340, "F"}});
  WriteGroups(AW, {{0, "ACDBPLACEHOLDER"}, {5, "F"}, {330, "E"}});
  WriteGroups(AW, {{0, "DICTIONARY"},
                   {5, "17"},
                   {330, "C"},
                   {100, "AcDbDictionary"},
                   {280, "0"},
                   {281, "1"},
                   {3, "Standard"},
                   {350, "18"}});
  WriteGroups(AW, {{0, "MLINESTYLE"},
                   {5, "18"},
                   {330, "17"},
                   {100, "AcDbMlineStyle"},
                   {2, "STANDARD"},
                   {70, "0"},
                   {3, ""},
                   {62, "256"},
                   {51, "90.0"},
                   {52, "90.0"},
                   {71, "2"},
                   {49, "0.5"},
                   {62, "256"},
                   {6, "BYLAYER"},
                   {49, "-0.5"},
                   {62, "256"},
                   {6, "BYLAYER"}});
  WriteGroups(AW, {{0, "DICTIONARY"},
                   {5, "1A"},
                   {330, "C"},
                   {100, "AcDbDictionary"},
                   {281, "1"},
                   {3, "Layout1"},
                   {350, "1E"},
                   {3, "Layout2"},
                   {350, "26"},
                   {3, "Model"},
                   {350, "22"}});
  WriteLayout(AW, "1E", "Layout1", 1, "1B");
  WriteLayout(AW, "22", "Model", 0, "1F");
  WriteLayout(AW, "26", "Layout2", 2, "23");
  AW.sectionEnd();
}

} // namespace

void WriteDxfDocument(std::ostream &AOut, const std::vector<TStroke> &AStrokes,
                      const std::vector<TDxfLabel> &ALabels, const TDxfSettings &ASettings,
                      long long AMaxBytes)
{
  TTempName Temp;
  TSizeWatch Watch(Temp.Name(), AMaxBytes);
  unsigned long HandleSeed = 0;
  {
    DL_Dxf Dxf;
    std::unique_ptr<DL_WriterA> W(Dxf.out(Temp.Name().c_str(), DL_Codes::AC1015));
    if (!W)
      throw EShxError("cannot write the DXF document");
    WriteHeader(Dxf, *W, ASettings);
    WriteTables(Dxf, *W, ASettings);
    W->sectionEntities();
    const double K = ASettings.PerThousandth;
    const DL_Attributes Layer(ASettings.Layer, 256, -1, "BYLAYER", 1.0);
    for (const TStroke &S : AStrokes) {
      Watch.Before(S.size());
      Dxf.writePolyline(*W, DL_PolylineData(int(S.size()), 0, 0, 0), Layer);
      for (const TStrokePoint &P : S)
        Dxf.writeVertex(*W, DL_VertexData(P.X * K, P.Y * K, 0.0, 0.0));
      Dxf.writePolylineEnd(*W);
    }
    const DL_Attributes LabelLayer(DxfLabelLayer, 256, -1, "BYLAYER", 1.0);
    for (const TDxfLabel &L : ALabels)
      Dxf.writeText(*W,
                    DL_TextData(L.X * K, L.Y * K, 0.0, L.X * K, L.Y * K, 0.0,
                                ASettings.LabelHeight * K, 1.0, 0, 0, 0, L.Text, "Standard", 0.0),
                    LabelLayer);
    W->sectionEnd();
    WriteObjects(*W);
    W->dxfEOF();
    HandleSeed = W->getNextHandle();
    W->close();
  }
  std::ifstream In(Temp.Name(), std::ios::binary);
  // dxflib writes $HANDSEED as FFFF: the handle after the last one given.
  // It stands in the header, in the first block.
  const std::unique_ptr<char[]> Block = std::make_unique<char[]>(TBlockBuffer::BlockSize);
  bool First = true;
  while (In) {
    In.read(Block.get(), std::streamsize(TBlockBuffer::BlockSize));
    std::string_view Bytes(Block.get(), std::size_t(In.gcount()));
    if (!First) {
      AOut.write(Bytes.data(), std::streamsize(Bytes.size()));
      continue;
    }
    First = false;
    const std::string_view Seed = "$HANDSEED\n  5\nFFFF\n";
    const std::size_t At = Bytes.find(Seed);
    if (At == std::string_view::npos)
      throw EShxError("the DXF document has no handle seed");
    char Hex[32];
    std::snprintf(Hex, sizeof Hex, "%lX", HandleSeed);
    AOut << Bytes.substr(0, At) << "$HANDSEED\n  5\n"
         << Hex << "\n"
         << Bytes.substr(At + Seed.size());
  }
  if (!In.eof())
    throw EShxError("cannot read back the DXF document");
  if (First)
    throw EShxError("the DXF document has no handle seed");
}
