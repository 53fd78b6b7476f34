// SPDX-License-Identifier: MIT
// DXF: the header, tables and objects through dxflib, the DXF library of
// CAD programs, the entities written here. dxflib writes to a named file
// only, so its part goes to a private temporary file first and is read
// back; the entities go into the output stream in large blocks.
#include "CliConvert.h"
#include "CliOutput.h"

#include <dl_dxf.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string_view>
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

// The entities, written by hand into one string: a CAD sheet holds tens of
// thousands of them, which dxflib would write a group at a time through a
// stream. Handles run from AHandle on; every entity is owned by the model
// space's block record.
class TEntityWriter {
public:
  TEntityWriter(std::string &AOut, unsigned long AHandle, double AThousandthsPerUnit)
      : FOut(AOut), FHandle(AHandle), FPerUnit(AThousandthsPerUnit)
  {}
  void Polyline(const std::string &ALayer, const std::vector<TBulgePoint> &APoints)
  {
    Head("LWPOLYLINE", ALayer);
    FOut += "100\nAcDbPolyline\n 90\n";
    Int(long(APoints.size()));
    FOut += " 70\n0\n";
    for (const TBulgePoint &P : APoints) {
      FOut += " 10\n";
      Number(P.X / FPerUnit);
      FOut += " 20\n";
      Number(P.Y / FPerUnit);
      if (P.Bulge != 0.0) {
        FOut += " 42\n";
        Number(P.Bulge, 15);
      }
    }
  }

  void Text(const std::string &ALayer, double AX, double AY, double AHeight,
            const std::string &AText)
  {
    Head("TEXT", ALayer);
    FOut += "100\nAcDbText\n 10\n";
    Number(AX / FPerUnit);
    FOut += " 20\n";
    Number(AY / FPerUnit);
    FOut += " 30\n0\n 40\n";
    Number(AHeight / FPerUnit);
    FOut += "  1\n";
    FOut += AText;
    FOut += "\n  7\nStandard\n100\nAcDbText\n";
  }

private:
  void Head(const char *AType, const std::string &ALayer)
  {
    FOut += "  0\n";
    FOut += AType;
    FOut += "\n  5\n";
    char Hex[16];
    const auto [End, Ec] = std::to_chars(Hex, Hex + sizeof Hex, FHandle++, 16);
    for (char *C = Hex; C != End; ++C)
      *C = char(std::toupper(static_cast<unsigned char>(*C)));
    FOut.append(Hex, End);
    FOut += "\n330\n1F\n100\nAcDbEntity\n  8\n";
    FOut += ALayer;
    FOut += '\n';
  }
  void Int(long AValue)
  {
    char Digits[24];
    const auto [End, Ec] = std::to_chars(Digits, Digits + sizeof Digits, AValue);
    FOut.append(Digits, End);
    FOut += '\n';
  }
  // The shortest decimal that reads back as the value, or the shortest of
  // APrecision digits.
  void Number(double AValue, int APrecision = 0)
  {
    char Digits[32];
    const auto [End, Ec] = APrecision > 0
                               ? std::to_chars(Digits, Digits + sizeof Digits, AValue + 0.0,
                                               std::chars_format::general, APrecision)
                               : std::to_chars(Digits, Digits + sizeof Digits, AValue + 0.0);
    FOut.append(Digits, End);
    FOut += '\n';
  }

  std::string &FOut;
  unsigned long FHandle;
  double FPerUnit;
};

} // namespace

void WriteDxfDocument(std::ostream &AOut, const std::vector<TStroke> &AStrokes,
                      const std::vector<TStrokeArc> &AArcs, const std::vector<TDxfLabel> &ALabels,
                      const TDxfSettings &ASettings)
{
  // dxflib writes the document around an empty entities section; the
  // entities go in after.
  TTempName Temp;
  unsigned long HandleSeed = 0;
  {
    DL_Dxf Dxf;
    std::unique_ptr<DL_WriterA> W(Dxf.out(Temp.Name().c_str(), DL_Codes::AC1015));
    if (!W)
      throw EShxError("cannot write the DXF document");
    WriteHeader(Dxf, *W, ASettings);
    WriteTables(Dxf, *W, ASettings);
    W->sectionEntities();
    W->sectionEnd();
    WriteObjects(*W);
    W->dxfEOF();
    HandleSeed = W->getNextHandle();
    W->close();
  }
  std::ifstream In(Temp.Name(), std::ios::binary);
  std::ostringstream Bytes;
  Bytes << In.rdbuf();
  if (!In.good() && !In.eof())
    throw EShxError("cannot read back the DXF document");
  const std::string Frame = Bytes.str();
  const std::string Section = "ENTITIES\n";
  const std::size_t At = Frame.find(Section);
  const std::string Seed = "$HANDSEED\n  5\nFFFF\n";
  const std::size_t SeedAt = Frame.find(Seed);
  if (At == std::string::npos || SeedAt == std::string::npos || SeedAt > At)
    throw EShxError("the DXF document has no handle seed or no entities section");

  // The entities gather in a block that goes to AOut whenever it is full.
  std::string Block;
  Block.reserve(TBlockBuffer::BlockSize + 4096);
  const auto Flush = [&] {
    AOut.write(Block.data(), std::streamsize(Block.size()));
    Block.clear();
  };
  // dxflib holds $HANDSEED as FFFF until the document is complete; it is
  // the handle after the last entity's.
  char Hex[32];
  std::snprintf(Hex, sizeof Hex, "%lX", HandleSeed + AStrokes.size() + ALabels.size());
  Block.append(Frame, 0, SeedAt);
  Block += "$HANDSEED\n  5\n";
  Block += Hex;
  Block += '\n';
  Block.append(Frame, SeedAt + Seed.size(), At + Section.size() - SeedAt - Seed.size());
  TEntityWriter W(Block, HandleSeed, ASettings.ThousandthsPerUnit);
  std::vector<TBulgePoint> Line;
  std::size_t Arc = 0;
  for (std::size_t I = 0; I < AStrokes.size(); ++I) {
    BulgePoints(AStrokes[I], I, AArcs, Arc, Line);
    W.Polyline(ASettings.Layer, Line);
    if (Block.size() >= TBlockBuffer::BlockSize)
      Flush();
  }
  for (const TDxfLabel &L : ALabels) {
    W.Text(DxfLabelLayer, L.X, L.Y, ASettings.LabelHeight, L.Text);
    if (Block.size() >= TBlockBuffer::BlockSize)
      Flush();
  }
  Block.append(Frame, At + Section.size());
  Flush();
}
