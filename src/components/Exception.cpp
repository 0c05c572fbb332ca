#include "Exception.h"

#include <QFileInfo>
#include <dlfcn.h>

namespace scrivane {

// Not inlined, so that the return address lies in the code that raised the error.
__attribute__((noinline)) Exception::Exception(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
    void *where = __builtin_return_address(0);
    Dl_info info{};
    if (dladdr(where, &info) != 0 && info.dli_fname != nullptr) {
        m_module = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
        m_offset = reinterpret_cast<quintptr>(where) - reinterpret_cast<quintptr>(info.dli_fbase);
    }
}

} // namespace scrivane
