#pragma once

#include <windows.h>

#include "platform/DirectoryEnumeration.h"

/// The identity of the open file or folder `handle`: its volume's serial
/// number and its file ID on that volume. False when the system cannot say.
bool IdentityOfHandle(HANDLE handle, FolderIdentity& identity);

/// Opens `path` (following links) only to look at it: no read or write
/// access is asked for, every kind of sharing is allowed, and a folder opens
/// too. INVALID_HANDLE_VALUE on failure, with GetLastError set.
HANDLE OpenToLookAt(const std::wstring& systemPath);
