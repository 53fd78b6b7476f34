// SPDX-License-Identifier: MIT
// DXF through dxflib, the DXF library of CAD programs. dxflib writes to a
// named file only, so the document goes to a private temporary file first
// and comes back as bytes for the tool's own safe replacement of the
// target.
#include "CliConvert.h"

#include <dl_dxf.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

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

void WriteTables(DL_Dxf &ADxf, DL_WriterA &AW)
{
  ADxf.writeHeader(AW);
  AW.sectionEnd();
  AW.sectionTables();
  ADxf.writeVPort(AW);
  AW.tableLinetypes(3);
  ADxf.writeLinetype(AW, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
  ADxf.writeLinetype(AW, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
  ADxf.writeLinetype(AW, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
  AW.tableEnd();
  AW.tableLayers(1);
  ADxf.writeLayer(AW, DL_LayerData("0", 0),
                  DL_Attributes("", DL_Codes::black, 100, "CONTINUOUS", 1.0));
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

} // namespace

std::string DxfDocument(const std::vector<TStroke> &AStrokes)
{
  TTempName Temp;
  {
    DL_Dxf Dxf;
    std::unique_ptr<DL_WriterA> W(Dxf.out(Temp.Name().c_str(), DL_Codes::AC1015));
    if (!W)
      throw EShxError("cannot write the DXF document");
    WriteTables(Dxf, *W);
    W->sectionEntities();
    const DL_Attributes Layer("0", 256, -1, "BYLAYER", 1.0);
    for (const TStroke &S : AStrokes) {
      Dxf.writePolyline(*W, DL_PolylineData(int(S.size()), 0, 0, 0), Layer);
      for (const TStrokePoint &P : S)
        Dxf.writeVertex(*W, DL_VertexData(P.X / 1000.0, P.Y / 1000.0, 0.0, 0.0));
      Dxf.writePolylineEnd(*W);
    }
    W->sectionEnd();
    Dxf.writeObjects(*W);
    Dxf.writeObjectsEnd(*W);
    W->dxfEOF();
    W->close();
  }
  std::ifstream In(Temp.Name(), std::ios::binary);
  std::ostringstream Bytes;
  Bytes << In.rdbuf();
  if (!In.good() && !In.eof())
    throw EShxError("cannot read back the DXF document");
  return Bytes.str();
}
