// Loading the string constants: "/constants.bin" is a big-endian count, then that many strings
// as readUTF reads them.
#include "host/core/log.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/object_manager.h"
#include "runtime/core/static_class.h"
#include "runtime/io/data_input_stream.h"
#include "runtime/lang/string.h"

namespace mrc {

bool StaticClass::loadConstants(java_io_InputStream* stream) {
    Application* app = ApplicationImpl::getApplication();
    java_io_DataInputStream* in = java_io_DataInputStream::newInstance(stream);
    if (!in) return false;
    int32_t count = in->readInt();
    // The translated code names its texts by their numbers: a file that cannot give every one it
    // counts leaves the game without some of them, wherever they are needed, so the run stops. The
    // table is filled as far as the file goes all the same, and the start-up leaves no exception
    // behind.
    if (app->getPendingException()) {
        stopOnDataFault("StaticClass", kConstantsResource, "has no count");
        app->clearPendingException();
        count = 0;
    } else if (count == 0) {
        stopOnDataFault("StaticClass", kConstantsResource, "claims no constants");
    } else if (count < 0 || count > kMaxConstants) {
        stopOnDataFault("StaticClass", kConstantsResource, "claims %d constants; reading at most %d", count,
                        count < 0 ? 0 : kMaxConstants);
        count = count < 0 ? 0 : kMaxConstants;
    }
    stringConstants = app->objectManager->newObjectArray(kClass_String, count);
    if (isNull(stringConstants)) {
        mrc_log("StaticClass: no room for %d constants", count);
        stringConstants = nullptr;
        in->close();
        return false;
    }
    int32_t read = 0;
    for (; read < count; ++read) {
        String* s = in->readUTF();
        if (app->getPendingException() || !s) {
            // A short or damaged file: the constants not read stay null, and nothing of it is
            // left pending for the first handler of the game to catch.
            stopOnDataFault("StaticClass", kConstantsResource, "holds %d of %d constants", read, count);
            app->clearPendingException();
            break;
        }
        s->m_collectable = 0;
        // Reading may have moved the elements: index them afresh.
        stringConstants->elements()[read] = s;
    }
    // Bytes past the constants counted: a count damaged lower leaves the game without the rest.
    if (read == count && count > 0) {
        const int32_t left = in->available();
        if (app->getPendingException()) app->clearPendingException();
        else if (left > 0) stopOnDataFault("StaticClass", kConstantsResource, "holds %d bytes past its %d constants", left, count);
    }
    in->close();
    app->clearPendingException();
    return read == count;
}

}  // namespace mrc
