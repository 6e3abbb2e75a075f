// The floor of the toolkit: the least a GTK 3 program does to show a window with one picture.
//   bench_bare_window [--timer MS] [--text TEXT] [--chooser DIR] [--progress MS] IMAGE
// Opens a window titled "Bare GTK window" at the player's place and size and paints IMAGE at
// client (8, 8) on the theme's background, as the player paints its first picture. With --text,
// it also writes TEXT with pango in the theme's font beside the picture: the floor of a window
// that shows any text at all, which has to set up fontconfig first. With --timer, a timer that
// does nothing runs every MS milliseconds: the floor of an idle window with the player's progress
// timer. With --chooser, it shows GTK's file chooser on DIR once, as the player's open dialog, and
// closes it again a second later: the floor of memory for a window that has picked a file. With
// --progress, a GtkProgressBar under the picture shows "N%" and moves one percent every MS
// milliseconds: GTK's own widget doing the gauge's job, the floor of a window showing a play. It runs
// until it is closed or sent SIGTERM, so it is measured like the player.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Scene {
    GdkPixbuf* picture = nullptr;
    const char* text = nullptr;
};

gboolean Draw(GtkWidget* area, cairo_t* cr, gpointer data)
{
    const auto* scene = static_cast<const Scene*>(data);
    GtkStyleContext* style = gtk_widget_get_style_context(area);
    gtk_render_background(style, cr, 0, 0, gtk_widget_get_allocated_width(area), gtk_widget_get_allocated_height(area));
    gdk_cairo_set_source_pixbuf(cr, scene->picture, 8, 8);
    cairo_paint(cr);
    if (scene->text != nullptr) {
        PangoLayout* layout = gtk_widget_create_pango_layout(area, scene->text);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, 104, 48);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
    }
    return TRUE;
}

gboolean Tick(gpointer) { return G_SOURCE_CONTINUE; }

gboolean Advance(gpointer bar)
{
    static int percent = 0;
    percent = (percent + 1) % 101;
    char text[8];
    std::snprintf(text, sizeof text, "%d%%", percent);
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar), percent / 100.0);
    gtk_progress_bar_set_text(GTK_PROGRESS_BAR(bar), text);
    return G_SOURCE_CONTINUE;
}

gboolean CloseChooser(gpointer dialog)
{
    gtk_widget_destroy(GTK_WIDGET(dialog));
    return G_SOURCE_REMOVE;
}

void ShowChooser(GtkWindow* parent, const char* folder)
{
    GtkWidget* dialog = gtk_file_chooser_dialog_new("Bare file chooser", parent, GTK_FILE_CHOOSER_ACTION_OPEN,
        "_Cancel", GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), folder);
    gtk_widget_show_all(dialog);
    g_timeout_add(1000, &CloseChooser, dialog);
}

} // namespace

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    Scene scene;
    int timerMs = 0, progressMs = 0;
    const char* image = nullptr;
    const char* chooser = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--chooser") == 0 && i + 1 < argc)
            chooser = argv[++i];
        else if (std::strcmp(argv[i], "--timer") == 0 && i + 1 < argc)
            timerMs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--progress") == 0 && i + 1 < argc)
            progressMs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--text") == 0 && i + 1 < argc)
            scene.text = argv[++i];
        else if (image == nullptr && argv[i][0] != '-')
            image = argv[i];
        else
            image = nullptr, i = argc; // a wrong argument: fall through to the usage line
    }
    if (image == nullptr) {
        std::fprintf(stderr, "usage: %s [--timer MS] [--text TEXT] [--chooser DIR] [--progress MS] IMAGE\n", argv[0]);
        return 2;
    }
    GError* error = nullptr;
    scene.picture = gdk_pixbuf_new_from_file(image, &error);
    if (scene.picture == nullptr) {
        std::fprintf(stderr, "bench_bare_window: %s\n", error->message);
        g_error_free(error);
        return 1;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Bare GTK window");
    gtk_window_set_default_size(GTK_WINDOW(window), 404, 100);
    gtk_window_move(GTK_WINDOW(window), 239, 115);
    GtkWidget* area = gtk_drawing_area_new();
    if (progressMs > 0) {
        GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        GtkWidget* bar = gtk_progress_bar_new();
        gtk_progress_bar_set_show_text(GTK_PROGRESS_BAR(bar), TRUE);
        gtk_progress_bar_set_text(GTK_PROGRESS_BAR(bar), "0%");
        gtk_box_pack_start(GTK_BOX(box), area, TRUE, TRUE, 0);
        gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
        gtk_container_add(GTK_CONTAINER(window), box);
        g_timeout_add(static_cast<guint>(progressMs), &Advance, bar);
    } else {
        gtk_container_add(GTK_CONTAINER(window), area);
    }
    g_signal_connect(area, "draw", G_CALLBACK(Draw), &scene);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    if (timerMs > 0)
        g_timeout_add(static_cast<guint>(timerMs), &Tick, nullptr);
    if (chooser != nullptr)
        ShowChooser(GTK_WINDOW(window), chooser);
    gtk_main();
    g_object_unref(scene.picture);
    return 0;
}
