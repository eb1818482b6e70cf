#pragma once

class WebPortMap;

// The web engine reads its start-up settings from the environment once, when the first page
// is made. Chromium refuses to run as root with its sandbox on and ends the whole process, so
// as root, and unless the user has set the engine's sandbox variables himself, the engine is
// started without its sandbox. Call before the QApplication is made.
void PrepareWebEngine();

// Says once in the log that the engine runs without its sandbox, when it does; the first web
// view calls it, after the program's log is set up.
void ReportWebEngineSetup();

// Every web view of the program asks where Map sends the service's fixed web ports.
void InstallWebPortMap(const WebPortMap& Map);
