#pragma once

// Sets up the process before any application object exists: the log's
// default level mask, the messages it ignores, and the routing of Qt's own
// messages into the log.
void prepareEnvironment();
