classdef A < handle
 properties
  x = {1, 'a b'}
 end
 methods
  function o = A()
   o.x{end+1} = @(v) v.^2 ...
    + 1;
  end
 end
end
