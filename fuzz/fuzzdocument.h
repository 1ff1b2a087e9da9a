#pragma once

class QByteArray;
class QString;

// Setup shared by the project file harnesses: the reader needs a GUI
// application for the sprites it loads and the shipped exporters to find the
// one a file names.
namespace FuzzDocument {

void prepare();
// A broken rule: the message, then an abort the fuzzer reports.
[[noreturn]] void fail(const char *what);
// Replaces the file's content; a failure is a broken rule.
void writeBytes(const QString &fileName, const QByteArray &bytes);

} // namespace FuzzDocument
