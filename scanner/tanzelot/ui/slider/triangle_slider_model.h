#pragma once
// What the triangle levels slider decides without a window: where its black, gamma and
// white handles sit, which one a press grabs, how a drag moves it, and the mapping
// between the gamma handle's position and the gamma (thousandths) the settings store.
namespace tanzelot {

class TriangleSliderModel {
 public:
  // Style value of the slider with the gamma handle; any other shows black and white only.
  static constexpr int kThreeHandles = 35;
  static constexpr int kGammaMiddle = 8990;
  static constexpr int kGammaPositionMax = 17980;
  // Black and white handles stay this many levels apart.
  static constexpr int kMinLevelGap = 8;

  enum Handle { kNone = -1, kBlack = 0, kGamma = 1, kWhite = 2 };

  // Gamma (100..9990 thousandths) of a handle position 0..17980 and back; both truncate.
  static int GetGamma(int position);
  static int SetGamma(int gamma);

  void SetClientSize(int width, int height);
  int BlackX() const;
  int WhiteX() const;
  int GammaX() const;
  int height() const { return height_; }

  // The handle whose tip is nearest to x (gamma before white before black on a tie),
  // within half the height; kNone when none is.
  int HitTestHandle(int x) const;

  // A press on a handle starts a drag (the window captures, notifies with code 1 and
  // takes the focus); the handle does not move yet.
  bool Press(int x);
  // While dragging: moves the handle (the window repaints and notifies with code 2, also
  // when nothing changed). False when not dragging.
  bool MoveTo(int x);
  // True when a drag ended (notify with code 3, release the capture).
  bool EndDrag();
  int drag() const { return drag_; }

  int style = -1;
  int black = 0;
  int white = 255;
  int gammaPosition = kGammaMiddle;

 private:
  bool ThreeHandles() const { return style == kThreeHandles; }

  int width_ = 0;
  int height_ = 0;
  int drag_ = kNone;
};

}  // namespace tanzelot
