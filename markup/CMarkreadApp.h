#pragma once
// The library's module state: the one current document of the process.

#include "MarkupParser.h"

#include <memory>

struct CMarkreadApp {
    std::unique_ptr<MarkupParser> document; // none until a page is parsed
};

// The process's instance; its document is freed when the library is unloaded.
CMarkreadApp& MarkreadApp();
