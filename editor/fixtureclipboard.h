#pragma once

class QByteArray;

// The process's one fixture clipboard, shared by every scene and window. It
// starts as a buffer of the editor's own; the application hands over its
// member once it exists; null brings back the own buffer. The content is
// never cleared.
QByteArray *fixtureClipboard();
void setFixtureClipboard(QByteArray *buffer);
