#pragma once

#include <windows.h>

#include <string>

#include "platform/DirectoryEnumeration.h"

/// The identity of the open file or folder `handle`: its volume's serial
/// number and its file ID on that volume. False when the system cannot say.
bool IdentityOfHandle(HANDLE handle, FolderIdentity& identity);

/// Opens `path` (following links) only to look at it: no read or write
/// access is asked for, every kind of sharing is allowed, and a folder opens
/// too. INVALID_HANDLE_VALUE on failure, with GetLastError set.
HANDLE OpenToLookAt(const std::wstring& systemPath);

/// The identity of the folder at `path` (following links); false when it is
/// no folder or the system cannot say.
bool ReadFolderIdentity(const std::string& path, FolderIdentity& identity);

/// An identity no other folder has, for a folder whose own cannot be read,
/// so that it is never taken for a folder of the branch.
FolderIdentity UniqueUnknownIdentity();
