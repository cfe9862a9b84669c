#pragma once
// Marks the stretch in which a service job runs on the page's only thread
// (see services/detail/web/SerialWorker.cpp). A job runs to its end before
// the browser gets control back, so a web request it started could never be
// answered while it waits; WebRequest refuses such requests at once instead.
namespace platform::io {

class ServiceJobScope {
  public:
    ServiceJobScope() { ++depth_; }
    ~ServiceJobScope() { --depth_; }
    ServiceJobScope(const ServiceJobScope&) = delete;
    ServiceJobScope& operator=(const ServiceJobScope&) = delete;

    // True while a service job runs.
    static bool Inside() { return depth_ > 0; }

  private:
    static inline int depth_ = 0;
};

}  // namespace platform::io
