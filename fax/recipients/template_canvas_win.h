#pragma once
// The canvas the cover-sheet preview draws a template style on before it is shrunk into
// the paper outline: a bitmap of the screen's size with its DC, made once per process
// and freed when the library unloads.
#include <windows.h>

namespace fax {

struct TemplateCanvas {
  HDC dc;      // the bitmap is selected into it
  int width;   // pixels
  int height;
};

// The process's canvas, made compatible with `like` on first use; nullptr when it
// cannot be made.
const TemplateCanvas* ProcessTemplateCanvas(HDC like);

// Frees the canvas; called when the library leaves the process.
void FreeProcessTemplateCanvas();

}  // namespace fax
