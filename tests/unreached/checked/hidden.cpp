// A class behind a macro's name, a form that the scan for a file's own classes does not see
// (scripts/unreached --help), in a file whose comment holds the word inline in its text: a comment
// marks no file, so this one is built as any other and its member that nothing calls is not
// reported.
#include "checked/forms.h"

#define LAID_OUT
namespace {
LAID_OUT struct Hidden {
    int shown() const { return 5; }
    int unusedHidden() const { return 6; }
};
}  // namespace

int hiddenShown() { return Hidden{}.shown(); }
