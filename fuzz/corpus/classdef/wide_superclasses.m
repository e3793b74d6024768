1classdef Wide < Alpha & Beta
  methods
    function w = Wide(varargin)
      w = w@Beta(varargin{:});
      w.tag = @(x) x';
    end
    function r = go(w, ~)
      r = w.go@Alpha(1);
    end
    function set.tag(w, v)
      w.tag = v;
    end
  end
end
