#include "platform/backends/gtk/GtkMessageBox.h"

#include <gtk/gtk.h>

#include "platform/backends/gtk/GtkBackend.h"
#include "platform/desktop/GlibUtf8.h"

namespace corvane {

namespace {

GtkMessageType MessageType(MessageBoxRequest::Icon icon)
{
    switch (icon) {
    case MessageBoxRequest::Icon::Error:
        return GTK_MESSAGE_ERROR;
    case MessageBoxRequest::Icon::Warning:
        return GTK_MESSAGE_WARNING;
    case MessageBoxRequest::Icon::Information:
        return GTK_MESSAGE_INFO;
    case MessageBoxRequest::Icon::None:
        break;
    }
    return GTK_MESSAGE_OTHER;
}

const char* IconName(MessageBoxRequest::Icon icon)
{
    switch (icon) {
    case MessageBoxRequest::Icon::Error:
        return "dialog-error";
    case MessageBoxRequest::Icon::Warning:
        return "dialog-warning";
    case MessageBoxRequest::Icon::Information:
        return "dialog-information";
    case MessageBoxRequest::Icon::None:
        break;
    }
    return nullptr;
}

} // namespace

GtkMessageBox::GtkMessageBox(GtkWindow* parent, const MessageBoxRequest& request)
{
    const std::string text = ValidUtf8(request.text);
    // The text goes in as an argument, never as the format: a "%" in a message is just a "%".
    dialog_
        = gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
            MessageType(request.icon), GTK_BUTTONS_OK, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog_), ValidUtf8(request.caption).c_str());
    if (const char* iconName = IconName(request.icon)) {
        // GTK 3 shows a message box's icon only when one is set, and the only way to set one
        // is deprecated; there is no replacement within GtkMessageDialog.
        GtkWidget* image = gtk_image_new_from_icon_name(iconName, GTK_ICON_SIZE_DIALOG);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog_), image);
#pragma GCC diagnostic pop
        gtk_widget_show(image);
    }
    gtk_dialog_set_default_response(GTK_DIALOG(dialog_), GTK_RESPONSE_OK);
    g_signal_connect(dialog_, "response", G_CALLBACK(OnResponse), this);
    g_signal_connect(dialog_, "destroy", G_CALLBACK(OnDestroy), this);
}

GtkMessageBox::~GtkMessageBox()
{
    if (dialog_) {
        g_signal_handlers_disconnect_by_data(dialog_, this);
        gtk_widget_destroy(dialog_);
    }
}

void GtkMessageBox::Run(GtkBackend& backend)
{
    if (!dialog_)
        return;
    gtk_window_present(GTK_WINDOW(dialog_));
    backend.RunModalLoop([this] { return answered_; });
}

void GtkMessageBox::OnResponse(GtkWidget*, int, void* self) { static_cast<GtkMessageBox*>(self)->answered_ = true; }

void GtkMessageBox::OnDestroy(GtkWidget*, void* data)
{
    // The parent went away (and took the box with it): the box counts as answered.
    auto* self = static_cast<GtkMessageBox*>(data);
    self->answered_ = true;
    self->dialog_ = nullptr;
}

} // namespace corvane
