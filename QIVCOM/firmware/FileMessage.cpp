/*
 * Builds the text for a failed open, and passes file errors to the message sink that the dialog
 * supplies.
 */
#include "firmware/FileMessage.h"

void ReportFileError(const FileMessage &message, const std::string &text) {
    if (message)
        message(text, "File Error");
}

std::string OpenFailureText(int error) {
    return "Unable to open file. " + std::to_string(error);
}
