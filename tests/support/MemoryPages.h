#pragma once

#include <map>
#include <string>

#include "contents/PageTitleReader.h"
#include "platform/PageFile.h"
#include "platform/Paths.h"
#include "support/MemoryPage.h"

// Pages held in memory by their paths, read for their titles as pages on the
// disk are: for writer tests that need no real pages. A path without a page
// is a page without a title, as a page gone since the scan is.
class MemoryPages : public PageSource {
  public:
    void Add(const std::string& path, std::string bytes) { pages[path] = std::move(bytes); }
    // The page at `path` cannot be read (MemoryPage::InjectedError).
    void AddUnreadable(const std::string& path) { unreadable[path] = true; }

    Result<TitleOutcome> ReadTitle(PageTitleReader& reader, const PageFolder& folder,
                                   std::string_view name, const StopRequest& stop,
                                   std::string& title) const override {
        const std::string path = JoinPath(folder.Path(), name);
        title.clear();
        if (unreadable.count(path)) {
            MemoryPage page("");
            page.FailReadsFrom(0);
            return reader.Read(page, stop, title);
        }
        const auto found = pages.find(path);
        if (found == pages.end()) return {TitleOutcome::Missing, {}};
        MemoryPage page(found->second);
        return reader.Read(page, stop, title);
    }

  private:
    std::map<std::string, std::string> pages;
    std::map<std::string, bool> unreadable;
};
