// icon_to_png ICON PNG SIZE: writes the image of ICON (any format gdk-pixbuf reads, here the
// program's ICO) as a PNG, for the desktop's icon theme. The icon must hold an image of SIZE x
// SIZE pixels: the theme's folder names its size, so nothing is scaled.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int Fail(const char* what, GError* error)
{
    std::fprintf(stderr, "icon_to_png: %s: %s\n", what, error ? error->message : "unknown error");
    if (error)
        g_error_free(error);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: icon_to_png ICON PNG SIZE\n");
        return 2;
    }
    const int size = std::atoi(argv[3]);
    GError* error = nullptr;
    GdkPixbuf* image = gdk_pixbuf_new_from_file(argv[1], &error);
    if (!image)
        return Fail(argv[1], error);
    const int width = gdk_pixbuf_get_width(image);
    const int height = gdk_pixbuf_get_height(image);
    if (width != size || height != size) {
        std::fprintf(stderr, "icon_to_png: %s is %dx%d, not %dx%d\n", argv[1], width, height, size, size);
        g_object_unref(image);
        return 1;
    }
    const std::string temporary = std::string(argv[2]) + ".part";
    const bool saved = gdk_pixbuf_save(image, temporary.c_str(), "png", &error, nullptr);
    g_object_unref(image);
    if (!saved)
        return Fail(argv[2], error);
    if (std::rename(temporary.c_str(), argv[2]) != 0) {
        std::perror("icon_to_png");
        return 1;
    }
    return 0;
}
