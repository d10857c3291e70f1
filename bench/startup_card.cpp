// The floor of the start-up benchmark: the least a program does to put a first frame of this
// size with one line of Chinese text into a PNG (cairo and pango, as the console's kit).
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1920, 1200);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.11, 0.16, 0.22);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.14, 0.21, 0.30);
    cairo_rectangle(cr, 640, 360, 640, 640);
    cairo_fill(cr);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("WenQuanYi Micro Hei Bold 40");
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, "岫川会场控制台", -1);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, 820, 250);
    pango_cairo_show_layout(cr, layout);
    const bool ok = cairo_surface_write_to_png(s, argv[1]) == CAIRO_STATUS_SUCCESS;
    std::fprintf(stderr, ok ? "card written\n" : "card failed\n");
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return ok ? 0 : 1;
}
