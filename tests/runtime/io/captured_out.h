// System.out captured for a scope: what the code under test prints, read back as text.
#pragma once

#include <cstddef>
#include <string>

#include "runtime/io/byte_array_output_stream.h"
#include "runtime/io/print_stream.h"
#include "runtime/lang/system_class.h"
#include "tests/runtime/runtime_fixture.h"

namespace mrc::test {

// On a test's stack, or a fixture's for the whole test (a std::optional made in SetUp, once the
// runtime has started): the stream it put aside and its own are roots for its lifetime. The stream
// put aside is System.out again when it ends, unless the runtime has ended before it.
class CapturedOut {
public:
    CapturedOut() : m_saved(systemStatics.out), m_bytes(java_io_ByteArrayOutputStream::newInstance(1024)) {
        systemStatics.out = java_io_PrintStream::newInstance(m_bytes);
    }
    ~CapturedOut() {
        if (app()) systemStatics.out = m_saved;
    }
    CapturedOut(const CapturedOut&) = delete;
    CapturedOut& operator=(const CapturedOut&) = delete;

    // What was printed since the last take, kept for the next read.
    std::string text() {
        ByteArray* data = m_bytes->toByteArray();
        return std::string(reinterpret_cast<const char*>(data->elements()), std::size_t(data->length));
    }
    // The same, then forgotten.
    std::string take() {
        std::string printed = text();
        m_bytes->reset();
        return printed;
    }

private:
    Rooted<java_io_PrintStream> m_saved;
    Rooted<java_io_ByteArrayOutputStream> m_bytes;
};

}  // namespace mrc::test
