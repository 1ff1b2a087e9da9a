#pragma once

// The application under test in a process of its own: the test program runs
// itself again with VELTRANE_APP_CHILD set to one of these scenarios, and the
// child prints what happened, one fact a line.
//
//   launch      waits for the launch, lists the windows and quits
//   quit-early  quits right after the launch, before the network tasks
//   quit-late   quits once the update check has reached the server
//   consent     after the start-up records: switches the consent on,
//               publishes the first window's document and quits
//   feedback    opens the feedback form before the launch and sends it
//   commands    runs the Preferences and the Check for updates actions
//   publish     publishes the first window's document and goes on until a
//               signal ends the program
//   services    after the network tasks, lists the commands that need the
//               maker's addresses; VELTRANE_APP_NO_ADDRESSES leaves the
//               addresses empty, as in a default build
//
// Lines: "clipboard shared|own", "box <title>|<text>", "boxformat plain|markup",
// "dialog <class> parent <class or none>", "window <file>", "shown <count>",
// "event <name>", "request <path> <base64 body>",
// "service <command>|<on or off>|<tool tip>".
int runLaunchChild(int argc, char *argv[]);
