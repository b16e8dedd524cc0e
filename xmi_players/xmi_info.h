#pragma once

#include "platform/dos/bytes.h"
#include "platform/dos/directory_search.h"

// Ends the current line and writes three more, the last one left open: the file's directory entry, and from
// its image the bytes of "INFO" and of the first chunk of the first sequence.
void ShowXmiInfo(const DirectoryEntry& file, Bytes image);

// The file's name in its column, and its size.
std::string XmiNameAndSize(const DirectoryEntry& file);
