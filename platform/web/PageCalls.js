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
  // observed are read again at the new one. Each size reported, a context the browser gave back
  // after losing it, and the page shown again after it was hidden have the whole picture put
  // again. Returns whether the page is hidden now.
  //
  // The pixels go to an OffscreenCanvas that the element hands its drawing to, where the browser
  // has one: its frames go straight to the browser's compositor, so a beat no longer makes the
  // document render a frame of its own (style, paint, a commit of its layers; docs/web.md). As the
  // element's own, its frames are taken between tasks, each a copy of what was drawn before it,
  // so the puts of a beat still reach the screen together.
  ringwave_make_canvas__deps: ['$RingwavePaintBoxes'],
  ringwave_make_canvas: function(id, view) {
    var canvas = document.getElementById(UTF8ToString(id));
    canvas.ringwaveSurface =
        canvas.transferControlToOffscreen ? canvas.transferControlToOffscreen() : canvas;
    var paintBox = {context: canvas.ringwaveSurface.getContext('2d', {alpha: false}), image: null};
    RingwavePaintBoxes[view] = paintBox;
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
    var ratio = null;
    var ratioChanged = function() {
      ratio.removeEventListener('change', ratioChanged);
      watchRatio();
      report();
    };
    var watchRatio = function() {
      paintBox.watchedRatio = devicePixelRatio;
      ratio = matchMedia('(resolution: ' + paintBox.watchedRatio + 'dppx)');
      ratio.addEventListener('change', ratioChanged);
    };
    watchRatio();
    // A change that no event told of is seen at the next put (ringwave_put_image). The check, a
    // restored context and a change of visibility may come after the view has gone, which they
    // then no longer call.
    var stopped = false;
    paintBox.checkRatio = function() {
      paintBox.checkingRatio = false;
      if (!stopped && devicePixelRatio != paintBox.watchedRatio) ratioChanged();
    };
    addEventListener('resize', paintBox.checkRatio);
    canvas.ringwaveSurface.addEventListener('contextrestored', function() {
      if (!stopped) _ringwave_web_paint_box_restored(view);
    });
    var visibilityChanged = function() {
      if (!stopped) _ringwave_web_page_visibility_changed(view, document.hidden);
    };
    document.addEventListener('visibilitychange', visibilityChanged);
    canvas.ringwaveStop = function() {
      stopped = true;
      observer.disconnect();
      ratio.removeEventListener('change', ratioChanged);
      removeEventListener('resize', paintBox.checkRatio);
      document.removeEventListener('visibilitychange', visibilityChanged);
      delete RingwavePaintBoxes[view];
    };
    return document.hidden;
  },

  // Each paint box on the page by its view's address: its canvas's context, and the image that
  // its puts read.
  $RingwavePaintBoxes: {},

  // The canvas's description, for assistive technology: the text of the canvas's fallback content,
  // which the canvas names as its description (FormMarkup.h); the browser tells a screen reader of
  // the change as the canvas's description changing.
  ringwave_describe_canvas: function(id, text) {
    var description = document.getElementById(UTF8ToString(id) + 'Description');
    if (description) description.textContent = UTF8ToString(text);
  },

  ringwave_resize_canvas: function(id, width, height) {
    var surface = document.getElementById(UTF8ToString(id)).ringwaveSurface;
    surface.width = width;
    surface.height = height;
  },

  // A rectangle of device pixels from the image, which is a view of the module's memory: only the
  // rectangle is copied. The puts of a beat all come before the browser renders again, and so
  // reach the screen as one frame. The view is made again only when the picture has moved in the
  // memory, or the memory has grown and left it behind.
  ringwave_put_image__deps: ['$RingwavePaintBoxes'],
  ringwave_put_image: function(view, pixels, width, height, left, top, areaWidth, areaHeight) {
    var paintBox = RingwavePaintBoxes[view];
    var image = paintBox.image;
    if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== pixels ||
        image.width !== width || image.height !== height) {
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4),
                            width, height);
      paintBox.image = image;
    }
    paintBox.context.putImageData(image, 0, 0, left, top, areaWidth, areaHeight);
    // Answered after the put, not from within it: a new size replaces the image that it reads.
    if (devicePixelRatio != paintBox.watchedRatio && !paintBox.checkingRatio) {
      paintBox.checkingRatio = true;
      setTimeout(paintBox.checkRatio);
    }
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
