#include "Setup.h"
#include "SetupOverview.h"
#include "SetupTextReader.h"
#include "SetupTextWriter.h"

#include <cstddef>
#include <cstdint>

// Reads any text with both text imports. Whatever is accepted must write its text forms
// and overview again; a refused text leaves a reason.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString name = QStringLiteral("fuzz.txt");
    {
        Setup setup;
        if (SetupTextReader(setup).ImportPresetTextData(bytes, name)) {
            (void)SetupTextWriter(setup).PresetText(name, false);
            (void)SetupOverview(setup).Pages(true, 0);
        } else if (setup.lastError.isEmpty()) {
            __builtin_trap();
        }
    }
    {
        Setup setup;
        if (SetupTextReader(setup).ImportTextFullData(bytes, name)) {
            (void)SetupTextWriter(setup).FullText(name);
            (void)SetupOverview(setup).Pages(false, 0);
        } else if (setup.lastError.isEmpty()) {
            __builtin_trap();
        }
    }
    return 0;
}
