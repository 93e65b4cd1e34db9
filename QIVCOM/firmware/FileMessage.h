// How the image reader and writer tell the user about a file they cannot use.
// They hold no windows: the dialog that owns them passes a sink that shows the
// text in a message box with the caption given.
#pragma once

#include <functional>
#include <string>

using FileMessage = std::function<void(const std::string &text, const std::string &caption)>;

// Shows `text` with the caption "File Error"; does nothing without a sink.
void ReportFileError(const FileMessage &message, const std::string &text);

// "Unable to open file. %d" with the system's error number of the failed open.
std::string OpenFailureText(int error);
