#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/DirectoryEnumeration.h"
#include "platform/Paths.h"

// A tree of folders held in memory, listed as the disk lists one (".", ".."
// and the names, sorted the NTFS way): for scanner tests that need no real
// tree. Paths are joined as the scanner joins them, from a root of its own.
class MemoryFolders : public FolderSource {
  public:
    explicit MemoryFolders(std::string rootPath = "/memory") : rootFolder(std::move(rootPath)) {
        Folder(rootFolder);
    }

    const std::string& Root() const { return rootFolder; }

    // `names` below the root, one level per name: a file at the end of them.
    void AddFile(const std::vector<std::string>& names) { Add(names, Kind::File, {}); }
    // A folder at the end of `names`.
    void AddFolder(const std::vector<std::string>& names) { Add(names, Kind::Folder, {}); }
    // A link at the end of `names` that leads to the folder at `target`
    // (names below the root): listed as a folder, its identity known.
    void AddFolderLink(const std::vector<std::string>& names,
                       const std::vector<std::string>& target) {
        Add(names, Kind::Link, PathOf(target));
        links[PathOf(names)] = PathOf(target);
    }
    // The folder at `names` reads as the folder at `other` does (something
    // mounted onto it): the same identity, found only when it is listed.
    void Mount(const std::vector<std::string>& names, const std::vector<std::string>& other) {
        folders[PathOf(names)].identity = folders[PathOf(other)].identity;
    }
    // The folder at `names` cannot be listed.
    void MakeUnlistable(const std::vector<std::string>& names) {
        folders[PathOf(names)].unlistable = true;
    }
    Status List(const std::string& folder, DirectoryEnumeration& listing) const override {
        listing.Close();
        const auto found = folders.find(Resolved(folder));
        if (found == folders.end() || found->second.unlistable)
            return Failure(Error{FailureKind::FolderUnlisted, folder, SystemCause::NoPermission,
                                 "refused", "cannot list folder " + folder + ": refused"});
        std::vector<DirectoryItem> items(2);
        items[0].name = ".";
        items[1].name = "..";
        for (const Entry& entry : found->second.entries) {
            DirectoryItem item;
            item.name = entry.name;
            item.listedAsFile = entry.kind == Kind::File;
            item.isFolder = entry.kind != Kind::File;
            if (entry.kind == Kind::Link) {
                item.isLink = true;
                item.identityKnown = true;
                item.identity = folders.at(entry.target).identity;
            }
            items.push_back(std::move(item));
        }
        listing.Take(std::move(items), &found->second.identity);
        return Succeeded();
    }

    bool LiesWithin(const std::string& folder, const FolderIdentity& top) const override {
        for (std::string path = Resolved(folder);;) {
            const auto found = folders.find(path);
            if (found != folders.end() && found->second.identity == top) return true;
            const std::string::size_type slash = path.find_last_of("/\\");
            if (slash == std::string::npos || slash == 0) return false;
            path.resize(slash);
        }
    }

  private:
    enum class Kind { File, Folder, Link };
    struct Entry {
        std::string name;
        Kind kind;
        std::string target;  // of a link: the folder's path
    };
    struct FolderData {
        FolderIdentity identity;
        std::vector<Entry> entries;
        bool unlistable = false;
    };

    std::string PathOf(const std::vector<std::string>& names) const {
        std::string path = rootFolder;
        for (const std::string& name : names) path = JoinPath(path, name);
        return path;
    }

    // `path` with the links on its way followed, as the system follows them.
    std::string Resolved(std::string path) const {
        for (int followed = 0; followed < 40; ++followed) {
            bool changed = false;
            for (const auto& [link, target] : links) {
                if (path.compare(0, link.size(), link) != 0) continue;
                if (path.size() == link.size()) {
                    path = target;
                } else {
                    const std::string rest = path.substr(link.size() + 1);
                    if (JoinPath(link, rest) != path) continue;  // only a part of a name
                    path = JoinPath(target, rest);
                }
                changed = true;
                break;
            }
            if (!changed) break;
        }
        return path;
    }

    FolderData& Folder(const std::string& path) {
        auto found = folders.find(path);
        if (found == folders.end()) {
            found = folders.emplace(path, FolderData{}).first;
            found->second.identity = FolderIdentity{7, folders.size()};
        }
        return found->second;
    }

    void Add(const std::vector<std::string>& names, Kind kind, std::string target) {
        std::string path = rootFolder;
        for (std::size_t i = 0; i < names.size(); ++i) {
            FolderData& parent = Folder(path);
            path = JoinPath(path, names[i]);
            const bool last = i + 1 == names.size();
            const Kind entryKind = last ? kind : Kind::Folder;
            bool known = false;
            for (const Entry& entry : parent.entries) known = known || entry.name == names[i];
            if (!known) parent.entries.push_back(Entry{names[i], entryKind, last ? target : ""});
            if (entryKind == Kind::Folder) Folder(path);
        }
    }

    std::string rootFolder;
    std::map<std::string, FolderData> folders;
    std::map<std::string, std::string> links;  // path -> the folder it leads to
};
