// System.out captured for a scope: what the code under test prints, read back as text.
#pragma once

#include <cstddef>
#include <string>

#include "runtime/io/byte_array_output_stream.h"
#include "runtime/io/print_stream.h"
#include "runtime/lang/system_class.h"

namespace mrc::test {

// Kept on the test's stack, where the collector finds the stream it put aside; that stream is
// System.out again when the scope ends.
class CapturedOut {
public:
    CapturedOut() : m_saved(systemStatics.out), m_bytes(java_io_ByteArrayOutputStream::newInstance(1024)) {
        systemStatics.out = java_io_PrintStream::newInstance(m_bytes);
    }
    ~CapturedOut() { systemStatics.out = m_saved; }
    CapturedOut(const CapturedOut&) = delete;
    CapturedOut& operator=(const CapturedOut&) = delete;

    // What was printed since the last call.
    std::string take() {
        ByteArray* data = m_bytes->toByteArray();
        m_bytes->reset();
        return std::string(reinterpret_cast<const char*>(data->elements()), std::size_t(data->length));
    }

private:
    java_io_PrintStream* m_saved;
    java_io_ByteArrayOutputStream* m_bytes;
};

}  // namespace mrc::test
