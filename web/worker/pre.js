// The engine's side of the worker: each message the page posts is one input line, kept as
// bytes in a queue that the engine's input routines read (src/platform/web.cpp); each line
// the engine prints is posted back as one message.

Module.tolvaneInput = (function () {
  var encoder = new TextEncoder();
  var chunks = [];   // byte arrays not yet read, oldest first
  var offset = 0;    // bytes of chunks[0] already read
  var waiting = null;  // resolves the engine's wait for input
  var channel = new MessageChannel();
  var resumes = [];  // resolve the engine's yields, in order
  channel.port1.onmessage = function () {
    var resume = resumes.shift();
    if (resume) resume();
  };
  return {
    push: function (line) {
      chunks.push(encoder.encode(String(line) + '\n'));
      if (waiting) {
        var w = waiting;
        waiting = null;
        w();
      }
    },
    queued: function () { return chunks.length > 0 ? 1 : 0; },
    take: function (heap, buffer, size) {
      var got = 0;
      while (got < size && chunks.length > 0) {
        var chunk = chunks[0];
        var n = Math.min(size - got, chunk.length - offset);
        heap.set(chunk.subarray(offset, offset + n), buffer + got);
        got += n;
        offset += n;
        if (offset === chunk.length) {
          chunks.shift();
          offset = 0;
        }
      }
      return got;
    },
    wait: function () {
      if (chunks.length > 0) return Promise.resolve();
      return new Promise(function (resolve) { waiting = resolve; });
    },
    // A message to ourselves through a channel: the event loop runs its other tasks (the
    // page's messages among them) before it comes back, without the delay of a timer.
    yieldOnce: function () {
      return new Promise(function (resolve) {
        resumes.push(resolve);
        channel.port2.postMessage(0);
      });
    },
  };
})();

self.onmessage = function (event) { Module.tolvaneInput.push(event.data); };

Module.print = function (line) { postMessage(line); };
Module.printErr = function (line) { console.log('tolvane: ' + line); };
// "quit" ends the process, and the worker with it.
Module.onExit = function () { self.close(); };
