#include "core/fault_report.h"

#include "ui/asset_error.h"

#include <exception>
#include <new>
#include <string>

namespace kuis {

int runReportingFaults(const std::function<int()>& body, std::FILE* err) {
  std::string what;
  try {
    return body();
  } catch (const AssetError& e) {
    what = std::string("broken asset: ") + e.what();
  } catch (const std::bad_alloc&) {
    what = "out of memory";
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "unknown fault";
  }
  std::fprintf(err, "kuis: %s\n", what.c_str());
  std::fflush(err);
  return 1;
}

}  // namespace kuis
