// The library's release notes, as the transaction window shows them.
#pragma once

const char *ReleaseNotes();
