#pragma once
// What a cover page recorded into an enhanced metafile holds: its texts with their
// reference points, its straight lines, its filled boxes, its stretched bitmaps and the
// widths of the pens made for it; and the page played into a picture.
#include <windows.h>

#include <string>
#include <vector>

namespace fax::test {

struct MetafileText {
  std::wstring text;
  int x, y;
};

struct MetafileLine {
  int x1, y1, x2, y2;
};

struct MetafileContents {
  std::vector<MetafileText> texts;
  std::vector<MetafileLine> lines;
  std::vector<RECT> fills;    // boxes painted without a source bitmap
  std::vector<RECT> bitmaps;  // destinations of stretched bitmaps
  std::vector<int> penWidths;
  POINT position{};  // the current position while the records are read
};

inline int CALLBACK CollectRecord(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) {
  auto& out = *reinterpret_cast<MetafileContents*>(data);
  switch (record->iType) {
    case EMR_EXTTEXTOUTW: {
      const auto* text = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
      const auto* chars = reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(record) + text->emrtext.offString);
      out.texts.push_back({std::wstring(chars, text->emrtext.nChars), text->emrtext.ptlReference.x,
                           text->emrtext.ptlReference.y});
      break;
    }
    case EMR_MOVETOEX: {
      const auto* move = reinterpret_cast<const EMRMOVETOEX*>(record);
      out.position = {move->ptl.x, move->ptl.y};
      break;
    }
    case EMR_LINETO: {
      const auto* line = reinterpret_cast<const EMRLINETO*>(record);
      out.lines.push_back({out.position.x, out.position.y, line->ptl.x, line->ptl.y});
      out.position = {line->ptl.x, line->ptl.y};
      break;
    }
    case EMR_BITBLT: {
      const auto* blt = reinterpret_cast<const EMRBITBLT*>(record);
      out.fills.push_back({blt->xDest, blt->yDest, blt->xDest + blt->cxDest, blt->yDest + blt->cyDest});
      break;
    }
    case EMR_FILLRGN: {
      const auto* fill = reinterpret_cast<const EMRFILLRGN*>(record);
      out.fills.push_back({fill->rclBounds.left, fill->rclBounds.top, fill->rclBounds.right + 1,
                           fill->rclBounds.bottom + 1});
      break;
    }
    case EMR_STRETCHDIBITS: {
      const auto* bits = reinterpret_cast<const EMRSTRETCHDIBITS*>(record);
      out.bitmaps.push_back({bits->xDest, bits->yDest, bits->xDest + bits->cxDest, bits->yDest + bits->cyDest});
      break;
    }
    case EMR_CREATEPEN: {
      out.penWidths.push_back(reinterpret_cast<const EMRCREATEPEN*>(record)->lopn.lopnWidth.x);
      break;
    }
    default:
      break;
  }
  return 1;
}

inline MetafileContents ReadMetafile(HENHMETAFILE metafile) {
  MetafileContents contents;
  EnumEnhMetaFile(nullptr, metafile, CollectRecord, &contents, nullptr);
  return contents;
}

}  // namespace fax::test
