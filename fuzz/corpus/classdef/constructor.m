0classdef (Sealed) Foo < Base & pkg.Other
  properties (SetAccess = private)
    a = [1 2]
    b@double
  end
  methods
    function obj = Foo(x, ~)
      y = 1;
      obj = obj@Base(x);
      if x, return, end
      obj@pkg.Other();
    end
    function r = step(obj, v@double)
      r = step@Base(obj, v);
    end
    function v = get.a(obj)
      v = obj.a;
    end
    r = external(obj, ~)
  end
end
