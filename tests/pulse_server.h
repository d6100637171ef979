// tests/pulse_server.h -- a PulseAudio server of the test's own: no default
// script, a folder of its own for its socket, state and log, and one sink, a
// null sink named "korvite" (what is played into it is only seen on its
// monitor, "korvite.monitor"). The server ends with the object, and also when
// the thread that made the object ends (a killed test among them).
#pragma once
#include <sys/types.h>

#include <memory>
#include <string>

#include "tests/process.h"

class pulse_server {
  public:
    // sink_arguments go to the null sink: "format=float32le rate=44100" makes
    // its monitor give back exactly what was played.
    explicit pulse_server(const std::string& sink_arguments = "");
    ~pulse_server();
    pulse_server(const pulse_server&) = delete;
    pulse_server& operator=(const pulse_server&) = delete;

    bool ok() const { return !address_.empty(); }
    pid_t pid() const { return server_ ? server_->pid() : -1; }
    // "unix:/tmp/.../native"; also set as PULSE_SERVER for this process and its
    // children while the object lives.
    const std::string& address() const { return address_; }

  private:
    std::unique_ptr<process> server_;
    std::string folder_, address_;
};
