% Class with attribute values that name classes, dotted superclass calls and
% overloaded indexing.
classdef (Sealed = true, Hidden) Widget < pkg.Base & handle
    %WIDGET A widget.
    %   Longer help text.

    %% Properties
    properties (Access = {?pkg.Friend, ?Other})
        Map = containers.Map({'a', 'b'}, ...
                             {1, 2});   % lookup
        Count = Widget.start();
    end
    properties (Access = ?pkg.Friend, Transient)
        Cache
    end
    methods (Access = ?Other)
        function obj = Widget(a, varargin)
            obj = obj@pkg.Base(a, varargin{:});
            obj@handle();
        end
    end
    methods (Hidden)
        function delete(obj)
            delete@pkg.Base(obj);
        end
        function varargout = subsref(obj, s)
            [varargout{1:nargout}] = builtin('subsref', obj, s);
        end
    end
    methods (Static, Access = private)
        function n = start()
            n = 0;
        end
    end
end
