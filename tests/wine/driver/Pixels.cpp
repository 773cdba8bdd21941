// Screen capture through a 32-bit DIB section.
#include "Pixels.h"

#include <cstring>

namespace driver {

namespace {

// A top-down 32-bit DIB section with a memory DC selected on it.
class DibCanvas {
 public:
  DibCanvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory, the order Image::At counts in; a
    // positive one would turn every capture upside down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = ::CreateCompatibleDC(nullptr);
    // The bitmap owns the memory behind bits_, so the pointer is good only until the destructor
    // deletes the bitmap.
    bitmap_ = ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    previous_ = ::SelectObject(dc_, bitmap_);
  }
  ~DibCanvas() {
    ::SelectObject(dc_, previous_);
    ::DeleteObject(bitmap_);
    ::DeleteDC(dc_);
  }
  // A copy would delete the same DC and bitmap a second time.
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  HDC dc() const { return dc_; }
  Image ToImage() const {
    ::GdiFlush();
    // The pixels start at zero, so the image is plain black if the section could not be created.
    Image image{width_, height_,
                std::vector<std::uint32_t>(static_cast<std::size_t>(width_) * height_)};
    // Rows of 32-bit pixels need no padding, so the whole picture goes over in one copy.
    if (bits_) std::memcpy(image.pixels.data(), bits_, image.pixels.size() * 4);
    // GDI leaves the top byte without a defined value; clearing it keeps equal colours equal in
    // the comparisons.
    for (std::uint32_t& pixel : image.pixels) pixel &= 0x00FFFFFF;
    return image;
  }

 private:
  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  void* bits_ = nullptr;
};

}  // namespace

Image CaptureScreen(const RECT& rect) {
  // Right and bottom are exclusive: a rect from 10 to 42 is 32 pixels wide.
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  DibCanvas canvas(width, height);
  HDC screen = ::GetDC(nullptr);
  ::BitBlt(canvas.dc(), 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  ::ReleaseDC(nullptr, screen);
  return canvas.ToImage();
}

RECT ClientRectOnScreen(HWND window) {
  RECT rect{};
  ::GetClientRect(window, &rect);
  POINT origin{0, 0};
  ::ClientToScreen(window, &origin);
  ::OffsetRect(&rect, origin.x, origin.y);
  return rect;
}

Image RenderIcon(HICON icon, int size, std::uint32_t background) {
  DibCanvas canvas(size, size);
  // The DIB holds 0x00RRGGBB; a COLORREF is 0x00BBGGRR.
  HBRUSH brush = ::CreateSolidBrush(
      RGB((background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF));
  RECT all{0, 0, size, size};
  ::FillRect(canvas.dc(), &all, brush);
  ::DeleteObject(brush);
  ::DrawIconEx(canvas.dc(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  return canvas.ToImage();
}

double MatchRatio(const Image& a, const Image& b) {
  // The test for no pixels also keeps the division below from dividing by zero.
  if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 0.0;
  std::size_t same = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) same += a.pixels[i] == b.pixels[i];
  return static_cast<double>(same) / static_cast<double>(a.pixels.size());
}

// Slides the pattern over every offset and counts equal pixels at each. A 16 pixel pattern has 33
// left positions in a strip 48 wide (0 to 32). A pattern larger than the image fits nowhere and
// gives 0.
double BestMatchRatio(const Image& image, const Image& pattern) {
  double best = 0.0;
  for (int top = 0; top + pattern.height <= image.height; ++top) {
    for (int left = 0; left + pattern.width <= image.width; ++left) {
      std::size_t same = 0;
      for (int y = 0; y < pattern.height; ++y) {
        for (int x = 0; x < pattern.width; ++x)
          same += image.At(left + x, top + y) == pattern.At(x, y);
      }
      const double ratio = static_cast<double>(same) / static_cast<double>(pattern.pixels.size());
      if (ratio > best) best = ratio;
    }
  }
  return best;
}

}  // namespace driver
