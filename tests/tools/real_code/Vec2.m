classdef Vec2
    % A value class with operator overloading and indexing by name.
    properties
        X = 0
        Y = 0
    end
    methods
        function v = Vec2(x, y)
            if nargin == 2
                v.X = x;
                v.Y = y;
            end
        end
        function r = plus(a, b), r = Vec2(a.X + b.X, a.Y + b.Y); end
        function r = minus(a, b), r = Vec2(a.X - b.X, a.Y - b.Y); end
        function r = mtimes(a, k)
            if isa(a, 'Vec2')
                r = Vec2(a.X * k, a.Y * k);
            else
                r = mtimes(k, a);
            end
        end
        function r = uminus(a), r = Vec2(-a.X, -a.Y); end
        function tf = eq(a, b), tf = a.X == b.X && a.Y == b.Y; end
        function n = norm(v), n = hypot(v.X, v.Y); end
        function varargout = subsref(v, s)
            switch s(1).type
                case '()'
                    idx = s(1).subs{1};
                    vals = [v.X, v.Y];
                    varargout = {vals(idx)};
                otherwise
                    [varargout{1:nargout}] = builtin('subsref', v, s);
            end
        end
        function s = toStruct(v)
            s = struct('x', v.X, 'y', v.Y);
        end
    end
end
