// SPDX-License-Identifier: MIT
// The web backend's calls into the page (WebBackend.cpp), in the browser's own terms, linked into
// the module's script with --js-library. Elements are found by their ids, which are the components'
// names.

mergeInto(LibraryManager.library, {
  // The form's window (FormMarkup.h): the one the page already shows, made ready, so that whatever
  // holds its elements (the focus, a screen reader's place) keeps them; written at the top of a
  // page that does not show it.
  ringwave_show_form: function(id, markup, title) {
    var form = document.getElementById(UTF8ToString(id));
    var shown = form && form.closest('.ringwave-window');
    if (shown) {
      shown.querySelectorAll('.ringwave-starting').forEach(function(note) { note.remove(); });
      shown.querySelectorAll('button').forEach(function(button) { button.disabled = false; });
      shown.removeAttribute('aria-busy');
    } else {
      var holder = document.createElement('div');
      holder.innerHTML = UTF8ToString(markup);
      document.body.prepend(holder.firstElementChild);
    }
    document.title = UTF8ToString(title);
  },

  // The canvas's backing store covers its device pixels one to one, which a ResizeObserver reports
  // exactly. Under an emulated ratio (DevTools, a phone's emulation) it counts CSS pixels instead,
  // and the box lies on whole CSS pixels: each of them that many device pixels. A change of the
  // ratio (a zoom, another screen) is told by a media query on the ratio, and the sizes last
  // observed are read again at the new one. Each size reported, and a context the browser gave back
  // after losing it, has the whole picture put again.
  ringwave_make_canvas: function(id, view) {
    var canvas = document.getElementById(UTF8ToString(id));
    canvas.getContext('2d', {alpha: false});
    // NaN until the observer has told: the ratio tells.
    var observedWidth = NaN;
    var observedHeight = NaN;
    var device = function(observed, cssPixels) {
      var estimate = cssPixels * devicePixelRatio;
      if (Math.abs(observed - estimate) <= 1) return observed;
      if (Math.abs(observed - cssPixels) <= 1) return Math.round(observed * devicePixelRatio);
      return Math.round(estimate);
    };
    var report = function() {
      var box = canvas.getBoundingClientRect();
      _ringwave_web_paint_box_resized(view, device(observedWidth, box.width),
                                      device(observedHeight, box.height));
    };
    var observer = new ResizeObserver(function(entries) {
      var box = entries[entries.length - 1].devicePixelContentBoxSize;
      observedWidth = box ? box[0].inlineSize : NaN;
      observedHeight = box ? box[0].blockSize : NaN;
      report();
    });
    try {
      observer.observe(canvas, {box: 'device-pixel-content-box'});
    } catch (error) {
      observer.observe(canvas);
    }
    // A zoom resizes the viewport too; a move to another screen may not.
    var watched = devicePixelRatio;
    var ratio = null;
    var ratioChanged = function() {
      ratio.removeEventListener('change', ratioChanged);
      watchRatio();
      report();
    };
    var watchRatio = function() {
      watched = devicePixelRatio;
      ratio = matchMedia('(resolution: ' + watched + 'dppx)');
      ratio.addEventListener('change', ratioChanged);
    };
    watchRatio();
    // A change that no event told of shows at the next put. The check, and a restored context, may
    // come after the view has gone, which they then no longer call.
    var stopped = false;
    canvas.ringwaveCheckRatio = function() {
      if (!stopped && devicePixelRatio != watched) ratioChanged();
    };
    addEventListener('resize', canvas.ringwaveCheckRatio);
    canvas.addEventListener('contextrestored', function() {
      if (!stopped) _ringwave_web_paint_box_restored(view);
    });
    canvas.ringwaveStop = function() {
      stopped = true;
      observer.disconnect();
      ratio.removeEventListener('change', ratioChanged);
      removeEventListener('resize', canvas.ringwaveCheckRatio);
    };
  },

  // The canvas's description, for assistive technology: the text of the canvas's fallback content,
  // which the canvas names as its description (FormMarkup.h); the browser tells a screen reader of
  // the change as the canvas's description changing.
  ringwave_describe_canvas: function(id, text) {
    var description = document.getElementById(UTF8ToString(id) + 'Description');
    if (description) description.textContent = UTF8ToString(text);
  },

  ringwave_resize_canvas: function(id, width, height) {
    var canvas = document.getElementById(UTF8ToString(id));
    canvas.width = width;
    canvas.height = height;
  },

  // One put a beat: the image is a view of the module's memory, so only the dirty rectangle is
  // copied, and it reaches the screen as one frame.
  ringwave_put_image: function(id, pixels, width, height, left, top, areaWidth, areaHeight) {
    var canvas = document.getElementById(UTF8ToString(id));
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    canvas.getContext('2d').putImageData(new ImageData(bytes, width, height), 0, 0, left, top,
                                         areaWidth, areaHeight);
    // Not from within the put: a new size replaces the image that it reads.
    if (canvas.ringwaveCheckRatio) setTimeout(canvas.ringwaveCheckRatio);
  },

  ringwave_focus: function(id) {
    var element = document.getElementById(UTF8ToString(id));
    if (element) element.focus({focusVisible: true});
  },

  ringwave_remove_form: function(id) {
    var form = document.getElementById(UTF8ToString(id));
    if (!form) return;
    form.querySelectorAll('canvas').forEach(function(canvas) {
      if (canvas.ringwaveStop) canvas.ringwaveStop();
    });
    (form.closest('.ringwave-window') || form).remove();
  },

  // The report stays until its OK button closes it, which gives the focus back to the form; a
  // report still open takes no other.
  ringwave_report_error: function(message) {
    var text = UTF8ToString(message);
    if (document.getElementById('ErrorReport')) return;
    var report = document.createElement('div');
    report.id = 'ErrorReport';
    report.className = 'ringwave-error-report';
    report.setAttribute('role', 'alert');
    var paragraph = document.createElement('p');
    paragraph.textContent = text;
    var ok = document.createElement('button');
    ok.type = 'button';
    ok.textContent = 'OK';
    ok.addEventListener('click', function() {
      var hadFocus = report.contains(document.activeElement);
      report.remove();
      var control = document.querySelector('.ringwave-form button');
      if (hadFocus && control) control.focus();
    });
    report.append(paragraph, ok);
    document.body.appendChild(report);
  },
});
