/*
 * Turns SVG text into a pixel size or a straight-alpha RGBA picture, using librsvg to parse and
 * draw and cairo for the pixel memory. Measuring and drawing each parse the text anew through one
 * shared opener, so no state passes between calls. The plain rendering is the viewport rendering
 * with the whole picture as its area. `error` is written only on failure and keeps its old text on
 * success.
 */
#include "tools/svg_renderer.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <memory>

// Fontconfig keeps its font cache until the process ends, which the leak checker of
// sanitizer builds reports as leaks of every bake; the hook is only read by that checker.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// Keeps the checker from listing the suppressions it matched when the process ends.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace baker {
namespace {

// The handle is a reference-counted GObject, so ownership ends with an unref and not with delete.
struct HandleDeleter {
  void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleDeleter>;

Handle Open(std::string_view svg, std::string& error) {
  GError* gerror = nullptr;
  RsvgHandle* handle =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), static_cast<gsize>(svg.size()), &gerror);
  if (!handle) {
    error = gerror ? gerror->message : "not an SVG document";
    if (gerror) g_error_free(gerror);
    return nullptr;
  }
  // Physical units turn into pixels at this density, so a width of 1in measures 96. Set here, it
  // holds for measuring and drawing alike.
  rsvg_handle_set_dpi(handle, 96.0);
  return Handle(handle);
}

}  // namespace

std::optional<SvgSize> MeasureSvg(std::string_view svg, std::string& error) {
  Handle handle = Open(svg, error);
  if (!handle) return std::nullopt;
  SvgSize size;
  // This fails when the width or height cannot be given in pixels, as with percentages. The view
  // box then stands in: "0 0 64 32" gives 64 × 32.
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &size.width, &size.height)) {
    gboolean hasWidth = false;
    gboolean hasHeight = false;
    gboolean hasViewBox = false;
    RsvgLength width;
    RsvgLength height;
    RsvgRectangle viewBox;
    rsvg_handle_get_intrinsic_dimensions(handle.get(), &hasWidth, &width, &hasHeight, &height, &hasViewBox, &viewBox);
    if (!hasViewBox) {
      error = "the document gives neither a pixel size nor a view box";
      return std::nullopt;
    }
    size.width = viewBox.width;
    size.height = viewBox.height;
  }
  if (size.width <= 0 || size.height <= 0) {
    error = "the document has no area";
    return std::nullopt;
  }
  return size;
}

std::optional<Picture> RenderSvg(std::string_view svg, int width, int height, std::string& error) {
  return RenderSvgInto(svg, width, height, {0, 0, static_cast<double>(width), static_cast<double>(height)}, error);
}

std::optional<Picture> RenderSvgInto(std::string_view svg, int width, int height, const SvgViewport& area,
                                     std::string& error) {
  if (width <= 0 || height <= 0 || area.width <= 0 || area.height <= 0) {
    error = "no area to draw into";
    return std::nullopt;
  }
  Handle handle = Open(svg, error);
  if (!handle) return std::nullopt;

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  RsvgRectangle viewport{area.x, area.y, area.width, area.height};
  GError* gerror = nullptr;
  bool drawn = rsvg_handle_render_document(handle.get(), cr, &viewport, &gerror);
  if (!drawn) {
    error = gerror ? gerror->message : "librsvg could not draw the document";
    if (gerror) g_error_free(gerror);
  }
  cairo_destroy(cr);
  // Cairo requires a flush before its pixel memory is read directly.
  cairo_surface_flush(surface);

  std::optional<Picture> result;
  if (drawn) {
    Picture picture(width, height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
      // Cairo's rows are `stride` bytes apart, which may exceed width * 4, while the picture's
      // rows are packed without gaps.
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
      uint8_t* out = picture.rgba.data() + static_cast<size_t>(y) * width * 4;
      for (int x = 0; x < width; ++x) {
        // Cairo keeps native-endian premultiplied ARGB; PNG wants straight RGBA.
        uint32_t pixel = row[x];
        uint32_t a = pixel >> 24;
        uint32_t r = (pixel >> 16) & 0xFF;
        uint32_t g = (pixel >> 8) & 0xFF;
        uint32_t b = pixel & 0xFF;
        // Undoes the premultiplication, with a / 2 added to round to nearest: r 64 at alpha 128
        // becomes (16320 + 64) / 128 = 128. Alpha 0 is left out because it would divide by zero,
        // and 255 needs no change.
        if (a > 0 && a < 255) {
          r = (r * 255 + a / 2) / a;
          g = (g * 255 + a / 2) / a;
          b = (b * 255 + a / 2) / a;
        }
        // A colour above its alpha would overflow the byte: 101 at alpha 100 gives 258, which is
        // held at 255.
        out[x * 4 + 0] = static_cast<uint8_t>(r > 255 ? 255 : r);
        out[x * 4 + 1] = static_cast<uint8_t>(g > 255 ? 255 : g);
        out[x * 4 + 2] = static_cast<uint8_t>(b > 255 ? 255 : b);
        out[x * 4 + 3] = static_cast<uint8_t>(a);
      }
    }
    result = std::move(picture);
  }
  // Reached whether or not drawing succeeded; the pixels were copied out before this frees them.
  cairo_surface_destroy(surface);
  return result;
}

}  // namespace baker
