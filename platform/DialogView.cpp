#include "platform/DialogView.h"

#include "platform/Signals.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>

namespace platform {

namespace {

enum Response { kAccept = 1, kCancel = 2 };

struct Controls {
    const DialogViewModel* model;
    GtkWidget* fullscreen;
    GtkWidget* alwaysOnTop;
};

void applyRule(Controls& c) {
    if (!c.model->alwaysOnTopEnabled) return;
    const bool full = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(c.fullscreen));
    gtk_widget_set_sensitive(c.alwaysOnTop, c.model->alwaysOnTopEnabled(full));
}

void onToggled(GtkToggleButton*, gpointer user) { applyRule(*static_cast<Controls*>(user)); }
void onChanged(GtkComboBox*, gpointer user) { applyRule(*static_cast<Controls*>(user)); }

bool exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

GtkWidget* picture(const std::string& path) {
    if (!exists(path)) return nullptr;
    return gtk_image_new_from_file(path.c_str());
}

GtkWidget* combo(const std::vector<std::string>& texts, int selection) {
    GtkWidget* box = gtk_combo_box_text_new();
    for (const auto& t : texts) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(box), t.c_str());
    if (selection >= 0 && selection < static_cast<int>(texts.size()))
        gtk_combo_box_set_active(GTK_COMBO_BOX(box), selection);
    return box;
}

void drainEvents() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

} // namespace

DialogViewResult showDialog(const DialogViewModel& model) {
    DialogViewResult result;
    // The accessibility bridge would wait for a session bus that a bare
    // X server does not have; the dialog needs none of it.
    g_setenv("NO_AT_BRIDGE", "1", FALSE);
    // The process stays in the "C" locale: the engine reads numbers from text
    // files with the C library, and the window title must keep the encoding
    // other X clients read (a locale switched by GTK would change both).
    gtk_disable_setlocale();
    if (!gtk_init_check(nullptr, nullptr)) {
        result.outcome = DialogViewResult::Outcome::NoDisplay;
        const char* display = std::getenv("DISPLAY");
        result.error = display && *display ? std::string("cannot open display ") + display
                                           : std::string("no display (DISPLAY is not set)");
        return result;
    }
    // The toolkit installed its own reaction to a lost display (a message
    // and exit code 1, nothing in the program's log): report it ourselves.
    watchDisplayConnection();

    GtkWidget* dialog = gtk_dialog_new();
    GtkWindow* window = GTK_WINDOW(dialog);
    gtk_window_set_title(window, model.caption.c_str());
    gtk_window_set_modal(window, TRUE);
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_keep_above(window, TRUE);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    if (exists(model.icon)) gtk_window_set_icon_from_file(window, model.icon.c_str(), nullptr);

    // Layout of the resource, top to bottom: picture; a group with the two
    // drop-downs; a group with the three check boxes beside the small
    // picture; the two buttons side by side.
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_container_set_border_width(GTK_CONTAINER(content), 8);
    gtk_box_set_spacing(GTK_BOX(content), 6);
    if (GtkWidget* p = picture(model.mainPicture)) gtk_box_pack_start(GTK_BOX(content), p, FALSE, FALSE, 0);

    GtkWidget* modes = combo(model.modeTexts, model.modeSelection);
    GtkWidget* samples = combo(model.multisampleTexts, model.multisampleSelection);
    // The quality box only when the caller offers one.
    GtkWidget* quality = model.qualityTexts.empty() ? nullptr : combo(model.qualityTexts, model.qualitySelection);
    GtkWidget* comboFrame = gtk_frame_new(nullptr);
    GtkWidget* comboBox = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
    gtk_container_set_border_width(GTK_CONTAINER(comboBox), 6);
    gtk_box_pack_start(GTK_BOX(comboBox), modes, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(comboBox), samples, FALSE, FALSE, 0);
    if (quality) gtk_box_pack_start(GTK_BOX(comboBox), quality, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(comboFrame), comboBox);
    gtk_box_pack_start(GTK_BOX(content), comboFrame, FALSE, FALSE, 0);

    GtkWidget* fullscreen = gtk_check_button_new_with_label(model.fullscreenLabel.c_str());
    GtkWidget* sound = gtk_check_button_new_with_label(model.soundLabel.c_str());
    GtkWidget* onTop = gtk_check_button_new_with_label(model.alwaysOnTopLabel.c_str());
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(fullscreen), model.fullscreen);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(sound), model.sound);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(onTop), model.alwaysOnTop);
    GtkWidget* checkFrame = gtk_frame_new(nullptr);
    GtkWidget* checkBox = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_set_border_width(GTK_CONTAINER(checkBox), 4);
    gtk_box_pack_start(GTK_BOX(checkBox), fullscreen, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(checkBox), sound, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(checkBox), onTop, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(checkFrame), checkBox);
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_box_pack_start(GTK_BOX(row), checkFrame, TRUE, TRUE, 0);
    if (GtkWidget* p = picture(model.smallPicture)) gtk_box_pack_end(GTK_BOX(row), p, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(content), row, FALSE, FALSE, 0);

    GtkWidget* accept = gtk_dialog_add_button(GTK_DIALOG(dialog), model.acceptLabel.c_str(), kAccept);
    gtk_dialog_add_button(GTK_DIALOG(dialog), model.cancelLabel.c_str(), kCancel);
    GtkWidget* actions = gtk_widget_get_parent(accept);
    if (GTK_IS_BUTTON_BOX(actions)) gtk_button_box_set_layout(GTK_BUTTON_BOX(actions), GTK_BUTTONBOX_EXPAND);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), kAccept);

    Controls controls{&model, fullscreen, onTop};
    applyRule(controls);
    for (GtkWidget* w : {fullscreen, sound, onTop}) g_signal_connect(w, "toggled", G_CALLBACK(onToggled), &controls);
    for (GtkWidget* w : {modes, samples}) g_signal_connect(w, "changed", G_CALLBACK(onChanged), &controls);

    gtk_widget_show_all(dialog);
    gtk_widget_grab_default(accept);
    gtk_widget_grab_focus(accept);
    gtk_window_present(window);

    // Escape makes GtkDialog answer GTK_RESPONSE_DELETE_EVENT like the close
    // button of a window manager; tell the two apart by the key itself.
    bool escaped = false;
    g_signal_connect(dialog, "close", G_CALLBACK(+[](GtkDialog*, gpointer flag) { *static_cast<bool*>(flag) = true; }),
                     &escaped);

    // An interrupt (SIGINT, SIGTERM, SIGHUP) while the dialog waits cancels it.
    const guint watch = g_timeout_add(
        100,
        +[](gpointer d) -> gboolean {
            if (!interruptRequested()) return G_SOURCE_CONTINUE;
            gtk_dialog_response(GTK_DIALOG(d), kCancel);
            return G_SOURCE_REMOVE;
        },
        dialog);
    const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    if (!interruptRequested()) g_source_remove(watch);
    result.modeSelection = gtk_combo_box_get_active(GTK_COMBO_BOX(modes));
    result.multisampleSelection = gtk_combo_box_get_active(GTK_COMBO_BOX(samples));
    result.qualitySelection = quality ? gtk_combo_box_get_active(GTK_COMBO_BOX(quality)) : -1;
    result.fullscreen = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(fullscreen));
    result.sound = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(sound));
    result.alwaysOnTop = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(onTop));
    if (response == kAccept) {
        result.outcome = DialogViewResult::Outcome::Accepted;
    } else if (response == kCancel || escaped) {
        result.outcome = DialogViewResult::Outcome::Cancelled;
    } else {
        result.outcome = DialogViewResult::Outcome::Closed;
    }
    gtk_widget_destroy(dialog);
    drainEvents(); // let the window disappear before the program's own opens
    return result;
}

} // namespace platform
