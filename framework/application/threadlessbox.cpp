/*
 * Draws a message box with plain xcb requests and runs its own small event loop on the caller's
 * thread. The text is first wrapped into lines, because the window is sized once from the line
 * count, the longest line and the font's metrics. The window and pen are then created, and the
 * text is painted whenever the server sends an expose event. The connection stays the caller's:
 * only the window, the pen and the font are released at the end.
 */
#include "threadlessbox.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {

const char fontName[] = "fixed";
const int lineCharacters = 64;
const int margin = 16;
// The core font's cell when the server does not say.
const int defaultCharacterWidth = 6;
const int defaultLineHeight = 13;

// xcb hands out replies and events as malloc memory, so they must go back through free() and not
// delete.
struct Freeing
{
    void operator()(void *memory) const { std::free(memory); }
};
template<typename Reply> using ReplyPointer = std::unique_ptr<Reply, Freeing>;

// Breaks at spaces only. With 60 characters on the line, a word of 3 still fits (60 + 1 + 3 = 64),
// while a word of 4 starts a new line. A word longer than the limit stays whole on its own line,
// runs of spaces shrink to one, and an empty paragraph keeps its blank line.
QStringList wrapped(const QString &text)
{
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!line.isEmpty() && line.size() + 1 + word.size() > lineCharacters) {
                lines.append(line);
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        lines.append(line);
    }
    return lines;
}

// Waits for the server's answer, so each call costs a round trip. The 0 asks the server to create
// the atom when it does not exist yet.
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const ReplyPointer<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

void ThreadlessBox::show(xcb_connection_t *connection, const QString &title, const QString &text)
{
    if (!connection || xcb_connection_has_error(connection))
        return;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return;
    const QStringList lines = wrapped(text)
        << QString() << QStringLiteral("Press a key or click to close.");

    const xcb_font_t font = xcb_generate_id(connection);
    xcb_open_font(connection, font, uint16_t(std::strlen(fontName)), fontName);
    int characterWidth = defaultCharacterWidth;
    int lineHeight = defaultLineHeight;
    int ascent = defaultLineHeight - 2;
    const ReplyPointer<xcb_query_font_reply_t> metrics(
        xcb_query_font_reply(connection, xcb_query_font(connection, font), nullptr));
    // Without a reply, for instance when the font could not be opened, the defaults above stay in
    // force.
    if (metrics) {
        characterWidth = metrics->max_bounds.character_width;
        ascent = metrics->font_ascent;
        lineHeight = metrics->font_ascent + metrics->font_descent;
    }
    int longest = 0;
    for (const QString &line : lines)
        longest = std::max(longest, int(line.size()));
    // With the default cell, 64 characters and 5 lines give 2 * 16 + 64 * 6 = 416 by 2 * 16 + 5 *
    // 13 = 97 pixels.
    const auto width = uint16_t(2 * margin + longest * characterWidth);
    const auto height = uint16_t(2 * margin + int(lines.size()) * lineHeight);

    const xcb_window_t window = xcb_generate_id(connection);
    // The values must stand in the order of their mask bits: background pixel before event mask.
    const uint32_t windowValues[]
        = {screen->white_pixel,
           XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, width, height,
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, windowValues);
    const QByteArray name = title.toUtf8();
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, uint32_t(name.size()), name.constData());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_NAME"),
                        atom(connection, "UTF8_STRING"), 8, uint32_t(name.size()),
                        name.constData());
    const xcb_atom_t deleteWindow = atom(connection, "WM_DELETE_WINDOW");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "WM_PROTOCOLS"),
                        XCB_ATOM_ATOM, 32, 1, &deleteWindow);

    const xcb_gcontext_t pen = xcb_generate_id(connection);
    const uint32_t penValues[] = {screen->black_pixel, screen->white_pixel, font};
    xcb_create_gc(connection, pen, window, XCB_GC_FOREGROUND | XCB_GC_BACKGROUND | XCB_GC_FONT,
                  penValues);
    // Requests wait in a client-side buffer; without the flush the window might not appear while
    // the loop below waits for events.
    xcb_map_window(connection, window);
    xcb_flush(connection);

    bool open = true;
    while (open) {
        const ReplyPointer<xcb_generic_event_t> event(xcb_wait_for_event(connection));
        // A null event means the connection broke, so no further event can come.
        if (!event)
            break;
        // The top bit marks events sent by another client, such as the window manager's close
        // message; masking it off lets them match too.
        switch (event->response_type & 0x7f) {
        case XCB_EXPOSE:
            for (int i = 0; i < lines.size(); ++i) {
                const QByteArray line = lines.at(i).toLatin1();
                // The request carries its length in one byte, so an overlong word is cut at 255
                // characters.
                xcb_image_text_8(connection, uint8_t(std::min(line.size(), 255)), window, pen,
                                 int16_t(margin), int16_t(margin + i * lineHeight + ascent),
                                 line.constData());
            }
            xcb_flush(connection);
            break;
        // On the release, which would otherwise reach the window below.
        case XCB_KEY_RELEASE:
        case XCB_BUTTON_RELEASE:
            open = false;
            break;
        case XCB_CLIENT_MESSAGE: {
            const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event.get());
            if (message->data.data32[0] == deleteWindow)
                open = false;
            break;
        }
        default:
            break;
        }
    }
    xcb_free_gc(connection, pen);
    xcb_destroy_window(connection, window);
    xcb_close_font(connection, font);
    // Sends the destroy request now; the caller may not use the connection again soon.
    xcb_flush(connection);
}
