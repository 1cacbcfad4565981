/*
 * Reads ProductName, ProductVersion and Manufacturer from an .msi package's Property table. On
 * Windows it uses the Windows Installer API, elsewhere libmsi with GLib. Both open the database
 * read-only, run one query over all properties and fetch rows until none is left, passing each
 * name and value to Keep, which stores only those three. Handles and objects are released by
 * owning wrappers, so every early return closes them.
 */
#include "tools/setuppack/PackageProperties.h"

#include <memory>

#ifdef _WIN32
#include <windows.h>
#include <msi.h>
#include <msiquery.h>
#else
#include <libmsi.h>
#endif

namespace {

const char kQuery[] = "SELECT `Property`, `Value` FROM `Property`";

// A property that appears twice keeps its last value.
void Keep(PackageProperties& properties, const std::string& name, const std::string& value) {
    if (name == "ProductName")
        properties.productName = value;
    else if (name == "ProductVersion")
        properties.productVersion = value;
    else if (name == "Manufacturer")
        properties.manufacturer = value;
}

#ifdef _WIN32

// An MSIHANDLE that closes itself.
class MsiHandle {
public:
    MsiHandle() : m_handle(0) {}
    ~MsiHandle() {
        if (m_handle)
            MsiCloseHandle(m_handle);
    }
    MsiHandle(const MsiHandle&) = delete;
    MsiHandle& operator=(const MsiHandle&) = delete;
    // Taking the address yields the inner handle slot, so `&database` goes straight to calls that
    // fill an MSIHANDLE*.
    MSIHANDLE* operator&() { return &m_handle; }
    operator MSIHANDLE() const { return m_handle; }

private:
    MSIHANDLE m_handle;
};

std::wstring WideOf(const std::string& text) {
    // Two passes: the first asks for the length including the NUL (-1 marks NUL-terminated input),
    // and the second converts. The closing resize drops that NUL, and a failed size query leaves a
    // one-character buffer, so the result is empty.
    int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? length : 1, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &wide[0], length);
    wide.resize(wide.size() - 1);
    return wide;
}

std::string Utf8Of(const std::wstring& wide) {
    int length = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(length > 0 ? length : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &text[0], length, nullptr, nullptr);
    text.resize(text.size() - 1);
    return text;
}

bool FieldText(MSIHANDLE record, unsigned field, std::wstring& text) {
    DWORD length = 0;
    wchar_t none[1] = {0};
    // A zero-length buffer makes the first call report the text's length without its NUL. It comes
    // back as ERROR_MORE_DATA, or as success for an empty value.
    UINT result = MsiRecordGetStringW(record, field, none, &length);
    if (result != ERROR_MORE_DATA && result != ERROR_SUCCESS)
        return false;
    text.assign(length + 1, L'\0');
    // The size passed in counts the NUL; on success length comes back without it.
    ++length;
    if (MsiRecordGetStringW(record, field, &text[0], &length) != ERROR_SUCCESS)
        return false;
    text.resize(length);
    return true;
}

std::string Reason(UINT code) {
    return "Windows Installer error " + std::to_string(code);
}

#else

struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
struct GFree {
    void operator()(gchar* text) const { g_free(text); }
};

// libmsi logs why a file does not open ("open failed for FILE") instead of
// returning it: while it reads, its log goes to `logged`, not to the
// terminal, and serves as the reason.
class LibmsiLog {
public:
    LibmsiLog() {
        // Catches all log levels of the default domain for this object's lifetime; the destructor
        // removes the handler.
        m_handler = g_log_set_handler(nullptr, GLogLevelFlags(G_LOG_LEVEL_MASK), Keep, &m_logged);
    }
    ~LibmsiLog() { g_log_remove_handler(nullptr, m_handler); }
    LibmsiLog(const LibmsiLog&) = delete;
    LibmsiLog& operator=(const LibmsiLog&) = delete;

    // The message of a GError, which it frees, or what was logged.
    std::string Reason(GError* error) {
        std::string reason = error && error->message ? error->message
                             : m_logged.empty()      ? "no reason given"
                                                     : m_logged;
        if (error)
            g_error_free(error);
        return reason;
    }

private:
    static void Keep(const gchar*, GLogLevelFlags, const gchar* message, gpointer logged) {
        std::string& kept = *static_cast<std::string*>(logged);
        // Only the last logged message is kept, without trailing line breaks and blanks.
        kept = message ? message : "";
        while (!kept.empty() && (kept.back() == '\n' || kept.back() == ' '))
            kept.pop_back();
    }

    guint m_handler;
    std::string m_logged;
};

#endif

} // namespace

#ifdef _WIN32

bool ReadPackageProperties(const std::string& path, PackageProperties& properties,
                           std::string& error) {
    properties = PackageProperties();
    MsiHandle database, view;
    UINT result = MsiOpenDatabaseW(WideOf(path).c_str(),
                                   reinterpret_cast<LPCWSTR>(MSIDBOPEN_READONLY), &database);
    if (result != ERROR_SUCCESS) {
        error = "not a Windows Installer package that opens (" + Reason(result) + ")";
        return false;
    }
    result = MsiDatabaseOpenViewW(database, WideOf(kQuery).c_str(), &view);
    if (result == ERROR_SUCCESS)
        result = MsiViewExecute(view, 0);
    if (result != ERROR_SUCCESS) {
        error = "the package has no Property table that reads (" + Reason(result) + ")";
        return false;
    }
    for (;;) {
        MsiHandle record;
        // Each record handle is closed at the end of its loop pass, before the next fetch.
        result = MsiViewFetch(view, &record);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        std::wstring name, value;
        if (result != ERROR_SUCCESS || !FieldText(record, 1, name) ||
            !FieldText(record, 2, value)) {
            error = "the package's Property table cannot be read (" + Reason(result) + ")";
            return false;
        }
        Keep(properties, Utf8Of(name), Utf8Of(value));
    }
    return true;
}

#else

bool ReadPackageProperties(const std::string& path, PackageProperties& properties,
                           std::string& error) {
    properties = PackageProperties();
    // Created before any libmsi call, so that messages logged while opening become the reason.
    LibmsiLog log;
    GError* failure = nullptr;
    std::unique_ptr<LibmsiDatabase, GObjectUnref> database(
        libmsi_database_new(path.c_str(), LIBMSI_DB_FLAGS_READONLY, nullptr, &failure));
    // Without a GError, the reason falls back to the logged text, where libmsi reports why opening
    // failed.
    if (!database) {
        error = "not a Windows Installer package that opens (" + log.Reason(failure) + ")";
        return false;
    }
    std::unique_ptr<LibmsiQuery, GObjectUnref> query(
        libmsi_query_new(database.get(), kQuery, &failure));
    if (!query || !libmsi_query_execute(query.get(), nullptr, &failure)) {
        error = "the package has no Property table that reads (" + log.Reason(failure) + ")";
        return false;
    }
    for (;;) {
        std::unique_ptr<LibmsiRecord, GObjectUnref> record(
            libmsi_query_fetch(query.get(), &failure));
        if (!record)
            break;
        std::unique_ptr<gchar, GFree> name(libmsi_record_get_string(record.get(), 1));
        std::unique_ptr<gchar, GFree> value(libmsi_record_get_string(record.get(), 2));
        // A row whose fields give no string is skipped.
        if (name && value)
            Keep(properties, name.get(), value.get());
    }
    // The fetch after the last record returns none and no error.
    if (failure) {
        error = "the package's Property table cannot be read (" + log.Reason(failure) + ")";
        return false;
    }
    // Closed explicitly before the query object is released.
    libmsi_query_close(query.get(), nullptr);
    return true;
}

#endif
